#pragma once
// The one writer of every reply record's compact JSON; keys in the records' declared order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/syntax/plan.h"
#include "zel/syntax/session.h"
#include "zel/syntax/types.h"

namespace zelvora::wire {

struct DirEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
  // The name was not UTF-8: name and path hold U+FFFD in place of its bytes, so the path does not
  // name the entry. Written ("invalid_utf8":true, last) only when set.
  bool invalid_utf8 = false;
};

std::string to_json(const std::vector<zel::Diagnostic>& list);
std::string to_json(const std::vector<DirEntry>& entries);
std::string to_json(const zel::FormatResult& fr);
std::string to_json(const zel::FixResult& fr);
// The plan of the document's spans (its plain plan when spans is null), streamed from the text.
std::string plan_json(const zel::Document& document, const zel::syntax::LineSpans* spans);
// {"plan":...,"diagnostics":[...]}
std::string analyze_result_json(const zel::Document& document, const zel::syntax::LineSpans* spans,
                                const std::vector<zel::Diagnostic>& diagnostics);
// The analysis of a tab for a caller that names the result whose plan it holds (`base`): the same
// record with "revision" last (null without spans), or, when `since_base` says which lines differ
// from the base's and they are not all of them, {"change":{"base","first","tail","total_lines",
// "rows"},"diagnostics","revision"}: the rows from `first` on, up to the last `tail` rows of the
// base's plan, which stay as they were.
std::string analyze_reply_json(const zel::Document& document, const zel::syntax::LineSpans* spans,
                               std::uint64_t revision, std::uint64_t base,
                               const std::optional<zel::syntax::LineChange>& since_base,
                               const std::vector<zel::Diagnostic>& diagnostics);
// {"path","text","language","eol","encoding","plan"}, and "invalid_utf8":true last when bytes of the
// file were not UTF-8 and were replaced by U+FFFD in the text.
std::string file_content_json(const std::string& path, const zel::Document& document, const std::string& language,
                              const zel::syntax::LineSpans* spans, bool invalid_utf8 = false);
// {"version","language","eol","encoding","plan"}
std::string core_info_json(const std::string& version, const zel::Document& document, const std::string& language,
                           const zel::syntax::LineSpans* spans);
std::string string_json(const std::string& s);
// A stored value handed back as it was stored (the lint settings).
std::string value_json(const zel::json::Value& v);
inline const char* null_json() { return "null"; }

// The assistant's channel messages: {"type":"delta","text":...}, {"type":"done","text":...},
// {"type":"error","message":...}; for a long answer, whose deltas the page joins, the end is
// {"type":"done","length":N} with its length in UTF-16 code units.
std::string assist_delta_json(std::string_view piece);
std::string assist_done_json(std::string_view answer);
std::string assist_done_length_json(std::string_view answer);
std::string assist_error_json(std::string_view message);

}  // namespace zelvora::wire
