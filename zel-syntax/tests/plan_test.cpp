/*
 * Tests how a document's text becomes rows of coloured pieces. A text is first cut into rows, then
 * each row is cut at its span borders, with plain pieces filling the gaps. The last test runs both
 * steps from a file path, through highlighting, to the finished plan.
 */
#include "zel/syntax/plan.h"

#include <gtest/gtest.h>

#include "zel/syntax/document.h"

namespace zel::syntax {
namespace {

using Pieces = std::vector<HighlightSpan>;
constexpr TokenRole P = TokenRole::Plain, K = TokenRole::Keyword, S = TokenRole::String, N = TokenRole::Number,
                    C = TokenRole::Comment;

// An LF ends a row rather than opening one: "a\n" has one row, "a\n\n" has a second, empty one.
// Empty text still has one row, and a lone CR does not cut.
TEST(Plan, RowsOfATextCutAtLf) {
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"", {""}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"a\nb", {"a", "b"}},
      {"x\ry", {"x\ry"}},
      {"x\r\ny", {"x", "y"}},  // a CR LF pair left after single-pass folding
  };
  for (const Case& c : cases) {
    Document doc;
    doc.text = c.text;
    HighlightResult plan = plain_plan(doc);
    // Stops on a wrong count, before the loop indexes plan.rows by the expected number of rows.
    ASSERT_EQ(plan.total_lines, c.rows.size()) << c.text;
    ASSERT_EQ(line_count(doc), c.rows.size()) << c.text;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(plan.rows[i].line, i);
      EXPECT_EQ(plan.rows[i].spans, (Pieces{{c.rows[i], P}})) << c.text;
      EXPECT_EQ(line_text(doc, i), c.rows[i]);
    }
    EXPECT_FALSE(line_text(doc, c.rows.size()));
  }
}

TEST(Plan, SpanSegmentsCoverTheRowExactly) {
  struct Case {
    const char* row;
    std::vector<LineSpan> spans;
    Pieces want;
  };
  // Where spans overlap the earlier one keeps its characters: in "abcdef", 0-2 takes "ab", so 1-4
  // is left with "cd" and "ef" stays plain. Ends past the row are clipped, and an empty row still
  // yields one empty piece.
  const Case cases[] = {
      {"let x", {{0, 3, K}}, {{"let", K}, {" x", P}}},
      {"abcdef", {{0, 2, S}, {1, 4, N}}, {{"ab", S}, {"cd", N}, {"ef", P}}},
      {"abc", {{3, 9, C}}, {{"abc", P}}},
      {"abc", {{1, 9, C}}, {{"a", P}, {"bc", C}}},
      {"", {{0, 2, C}}, {{"", P}}},
      {"\xC3\xA9t\xC3\xA9", {{1, 2, K}}, {{"\xC3\xA9", P}, {"t", K}, {"\xC3\xA9", P}}},
      {"ab", {{0, 1, S}, {1, 2, S}}, {{"a", S}, {"b", S}}},  // adjacent equal roles stay two pieces
  };
  for (const Case& c : cases) {
    LineSpans spans{c.spans};
    EXPECT_EQ(span_segments(spans, 0, c.row), c.want) << c.row;
  }
  // Rows without a span list are plain; extra lists are ignored.
  EXPECT_EQ(span_segments({}, 3, "q"), (Pieces{{"q", P}}));
  Document doc;
  doc.text = "a\nb";
  // Only row 0 has a span list, so row 1 must come out plain.
  HighlightResult few = plan_with_spans(doc, {{{0, 1, K}}});
  EXPECT_EQ(few.rows[1].spans, (Pieces{{"b", P}}));
  HighlightResult many = plan_with_spans(doc, {{}, {}, {{0, 1, K}}});
  EXPECT_EQ(many.total_lines, 2u);
}

TEST(Plan, DocumentPlanFallsBackToPlain) {
  Document txt = new_document("a.txt", "a\nbc");
  HighlightResult want{2, {{0, {{"a", P}}}, {1, {{"bc", P}}}}};
  EXPECT_EQ(document_plan(txt), want);
  // The CR must not reach the row: the last piece is " a", and the closing CR LF adds no second
  // row.
  Document ts = new_document("a.ts", "let a\r\n");
  HighlightResult plan = document_plan(ts);
  ASSERT_EQ(plan.total_lines, 1u);
  EXPECT_EQ(plan.rows[0].spans, (Pieces{{"let", K}, {" a", P}}));
}

}  // namespace
}  // namespace zel::syntax
