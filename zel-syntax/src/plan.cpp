/*
 * Cuts a document into rows and each row into coloured pieces, which are either collected in a
 * HighlightResult or pushed to a PlanSink. One row splitter serves both routes, so row numbers
 * agree between them and with the spans, which are looked up by row number. Spans count in
 * character columns; segments turns them into byte slices that cover the row without gaps or
 * overlaps. document_plan asks highlight_document for the spans and falls back to plain rows when
 * it returns none.
 */
#include "zel/syntax/plan.h"

#include <algorithm>

#include "zel/utf8.h"

namespace zel::syntax {
namespace {

// Calls fn(index, row text) for each line: pieces between LFs, one CR before an LF dropped, and
// no row for the empty piece after a final LF. A part of a text starts at a row's start and
// numbers its rows from `index`.
template <class Fn>
void for_each_row(std::string_view text, Fn&& fn, std::uint64_t index = 0) {
  std::size_t start = 0;
  while (true) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      // With index 0 the row is reported even when nothing is left, so an empty text still has row
      // 0. After "a\n" the index is already 1 and start equals the size, so no second row follows.
      // A last piece without an LF keeps a trailing CR.
      if (start < text.size() || index == 0) fn(index, text.substr(start));
      return;
    }
    std::size_t end = lf;
    if (end > start && text[end - 1] == '\r') --end;
    fn(index++, text.substr(start, end - start));
    start = lf + 1;
  }
}

template <class Styler>
HighlightResult build_plan(const Document& document, Styler&& styler) {
  HighlightResult plan;
  for_each_row(document.text, [&](std::uint64_t i, std::string_view row) {
    plan.rows.push_back({i, styler(i, row)});
  });
  plan.total_lines = plan.rows.size();
  return plan;
}

// Byte offsets of each character column, walked forward once per row.
class ColumnCursor {
 public:
  explicit ColumnCursor(std::string_view text) : text_(text) {}
  // Columns must be asked for in ascending order, since the cursor cannot go back: a smaller
  // column returns the current offset. A column past the end gives the text's size. In "é=1"
  // column 1 is byte 2 and column 2 is byte 3.
  std::size_t byte_of(std::size_t col) {
    while (col_ < col && byte_ < text_.size()) {
      ++byte_;
      while (byte_ < text_.size() && utf8::is_continuation(static_cast<unsigned char>(text_[byte_]))) ++byte_;
      ++col_;
    }
    return byte_;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0, col_ = 0;
};

}  // namespace

std::uint64_t line_count(const Document& document) {
  const std::string_view text = document.text;
  // Must agree with the rows for_each_row produces: "a\nb" has one LF plus an open last row, so 2;
  // "a\n" gives 1, and so does an empty text.
  return utf8::count_lf(text) + (text.empty() || text.back() != '\n' ? 1 : 0);
}

std::optional<std::string> line_text(const Document& document, std::uint64_t index) {
  std::optional<std::string> out;
  for_each_row(document.text, [&](std::uint64_t i, std::string_view row) {
    if (i == index) out = std::string(row);
  });
  return out;
}

std::vector<HighlightSpan> plain_segments(std::string_view row_text) { return {{std::string(row_text), TokenRole::Plain}}; }

namespace {

// Calls fn(piece text, role) for each piece of row `index`.
template <class Fn>
void segments(const LineSpans* spans, std::uint64_t index, std::string_view text, Fn&& fn) {
  if (!spans || index >= spans->size() || (*spans)[index].empty()) {
    fn(text, TokenRole::Plain);
    return;
  }
  const std::size_t c = utf8::char_count(text);
  ColumnCursor bytes(text);
  const bool ascii = c == text.size();  // columns are bytes
  std::size_t cursor = 0;
  bool any = false;
  auto piece = [&](std::size_t from, std::size_t to, TokenRole role) {
    // b0 is initialised before b1, which keeps the calls to the cursor ascending.
    std::size_t b0 = ascii ? from : bytes.byte_of(from), b1 = ascii ? to : bytes.byte_of(to);
    fn(text.substr(b0, b1 - b0), role);
    any = true;
  };
  for (const LineSpan& span : (*spans)[index]) {
    // Clipping to the row and to `cursor` makes the earlier span win an overlap. In a row of 10
    // columns, spans [2, 6) and [4, 20) give Plain 0-2, the first role on 2-6 and the second on
    // 6-10.
    const std::size_t s = std::min<std::size_t>(span.start, c), e = std::min<std::size_t>(span.end, c);
    if (s > cursor) piece(cursor, s, TokenRole::Plain);
    const std::size_t a = std::max(cursor, s);
    if (e > a) piece(a, e, span.role);
    cursor = std::max(cursor, e);
  }
  if (cursor < c) piece(cursor, c, TokenRole::Plain);
  // Only a row without characters gets here with nothing sent; it still receives one empty piece,
  // so each row has at least one.
  if (!any) fn(std::string_view(), TokenRole::Plain);
}

}  // namespace

std::vector<HighlightSpan> span_segments(const LineSpans& spans, std::uint64_t index, std::string_view text) {
  std::vector<HighlightSpan> out;
  segments(&spans, index, text, [&](std::string_view piece, TokenRole role) { out.push_back({std::string(piece), role}); });
  return out;
}

void visit_plan(const Document& document, const LineSpans* spans, PlanSink& sink) {
  visit_plan_rows(document, spans, 0, document.text.size(), 0, sink);
}

// `from` must be the start of a row and `first_row` that row's number in the whole document,
// because `spans` is indexed by it. The sink gets row(i) before the pieces of that row.
void visit_plan_rows(const Document& document, const LineSpans* spans, std::size_t from, std::size_t to,
                     std::uint64_t first_row, PlanSink& sink) {
  const std::string_view part = std::string_view(document.text).substr(from, to - from);
  for_each_row(
      part,
      [&](std::uint64_t i, std::string_view row) {
        sink.row(i);
        segments(spans, i, row, [&](std::string_view piece, TokenRole role) { sink.piece(piece, role); });
      },
      first_row);
}

HighlightResult plan_with_spans(const Document& document, LineSpans spans) {
  return build_plan(document, [&](std::uint64_t i, std::string_view row) { return span_segments(spans, i, row); });
}

HighlightResult plain_plan(const Document& document) {
  return build_plan(document, [](std::uint64_t, std::string_view row) { return plain_segments(row); });
}

HighlightResult document_plan(const Document& document) {
  std::optional<LineSpans> spans = highlight_document(document);
  if (!spans) return plain_plan(document);
  return plan_with_spans(document, std::move(*spans));
}

}  // namespace zel::syntax
