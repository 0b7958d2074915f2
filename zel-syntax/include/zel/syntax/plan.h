#pragma once
// Plans: one row per line of a document, each cut into pieces of text with a role.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/syntax/highlight.h"
#include "zel/syntax/types.h"

namespace zel::syntax {

std::uint64_t line_count(const Document& document);
std::optional<std::string> line_text(const Document& document, std::uint64_t index);

std::vector<HighlightSpan> span_segments(const LineSpans& spans, std::uint64_t index, std::string_view row_text);
std::vector<HighlightSpan> plain_segments(std::string_view row_text);

HighlightResult plan_with_spans(const Document& document, LineSpans spans);
HighlightResult plain_plan(const Document& document);

// Receives a plan row by row without the plan being built: the streaming JSON writer's road.
class PlanSink {
 public:
  virtual ~PlanSink() = default;
  virtual void row(std::uint64_t index) = 0;
  virtual void piece(std::string_view text, TokenRole role) = 0;
};
// The rows and pieces plan_with_spans (or plain_plan, when spans is null) would build, in order.
void visit_plan(const Document& document, const LineSpans* spans, PlanSink& sink);
// The same for the rows of text[from, to): `from` is the start of row `first_row`, `to` the end of
// the text or the start of a row.
void visit_plan_rows(const Document& document, const LineSpans* spans, std::size_t from, std::size_t to,
                     std::uint64_t first_row, PlanSink& sink);

// The full highlighter's plan of a whole document, or the plain plan where it gives none.
HighlightResult document_plan(const Document& document);

}  // namespace zel::syntax
