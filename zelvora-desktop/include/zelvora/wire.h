#pragma once
// The one writer of every reply record's compact JSON; keys in the records' declared order.
#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/syntax/plan.h"
#include "zel/syntax/types.h"

namespace zelvora::wire {

struct FileContent {
  std::string path;
  std::string text;
  std::string language;
  std::string eol;
  std::string encoding;
  zel::HighlightResult plan;
};

struct CoreInfo {
  std::string version;
  std::string language;
  std::string eol;
  std::string encoding;
  zel::HighlightResult plan;
};

struct DirEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
};

void write(std::string& out, const zel::HighlightResult& plan);
void write(std::string& out, const zel::Diagnostic& d);
void write(std::string& out, const std::vector<zel::Diagnostic>& list);

std::string to_json(const zel::HighlightResult& plan);
std::string to_json(const std::vector<zel::Diagnostic>& list);
std::string to_json(const FileContent& fc);
std::string to_json(const CoreInfo& ci);
std::string to_json(const std::vector<DirEntry>& entries);
std::string to_json(const zel::FormatResult& fr);
std::string to_json(const zel::FixResult& fr);
// {"plan":...,"diagnostics":[...]}
std::string analyze_result_json(const zel::HighlightResult& plan, const std::vector<zel::Diagnostic>& diagnostics);
// The same JSON as analyze_result_json of plan_with_spans (plain_plan when spans is null), written
// straight from the document and its spans.
std::string analyze_result_json(const zel::Document& document, const zel::syntax::LineSpans* spans,
                                const std::vector<zel::Diagnostic>& diagnostics);
std::string plan_json(const zel::Document& document, const zel::syntax::LineSpans* spans);
// The same JSON as to_json(FileContent) with the document's fields and the plan of its spans.
std::string file_content_json(const std::string& path, const zel::Document& document, const std::string& language,
                              const zel::syntax::LineSpans* spans);
std::string string_json(const std::string& s);
inline const char* null_json() { return "null"; }

// The assistant's channel messages: {"type":"delta","text":...}, {"type":"done","text":...},
// {"type":"error","message":...}.
std::string assist_delta_json(std::string_view piece);
std::string assist_done_json(std::string_view answer);
std::string assist_error_json(std::string_view message);

}  // namespace zelvora::wire
