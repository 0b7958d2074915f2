/*
 * Parses each text twice, in one piece and cut into pieces, and expects equal trees. The
 * comparison goes through dump(), which flattens a tree into text, so a wrong link, offset or flag
 * shows up as a differing line. The third constructor argument steers the cutting: a huge value
 * keeps one piece, 1 asks for the smallest pieces, and leaving it out takes the default. Piece
 * counts are checked as well, because equal trees alone would not prove that a cut took place.
 */
#include <gtest/gtest.h>

#include <string>

#include "js/syntax_tree.h"

namespace zel::diag::js {
namespace {

// Every field of every node, the comments and the diagnostics, one line each.
std::string dump(const SyntaxTree& t) {
  std::string out;
  for (std::uint32_t i = 0; i < t.size(); ++i) {
    const Node n = t.at(i);
    // A missing link prints as "-", which keeps it distinct from a link to node 0.
    auto index = [](const Node& m) { return m ? std::to_string(m.index()) : std::string("-"); };
    out += std::to_string(i) + " " + std::string(n.kind()) + " " + std::to_string(n.start()) + "-" +
           std::to_string(n.end()) + " p" + index(n.parent()) + " c" + index(n.first_child()) + " n" +
           index(n.next_sibling()) + " v" + index(n.prev_sibling()) + " #" + std::to_string(n.child_count()) +
           " l" + std::to_string(n.last()) + " f" + std::string(n.field_name()) + (n.named() ? " N" : "") +
           (n.extra() ? " X" : "") + "\n";
  }
  for (std::uint32_t c : t.comments()) out += "comment " + std::to_string(c) + "\n";
  for (const auto& d : t.diagnostics())
    out += "diagnostic " + std::to_string(d.start) + "-" + std::to_string(d.end) + " " + d.message + "\n";
  return out;
}

struct Case {
  const char* name;
  const char* text;
  bool split;  // whether a cut is sound somewhere in the text
};

// Each text is parsed whole and cut wherever a statement may start; both trees must be equal.
TEST(JsSyntaxTree, PiecesJoinIntoTheTreeOfTheWholeText) {
  // Rows marked false hold a line that reads like a new declaration where no cut is expected:
  // inside a template, a block comment or a continued string, or after an unfinished-looking line
  // such as "x = y". The object row also lacks a semicolon, yet it is expected to split after its
  // closing brace.
  const Case cases[] = {
      {"declarations", "const a = 1;\nexport function f() {\n  return a;\n}\nclass B {}\nlet c = 2;\n", true},
      {"comments between", "function f() {}\n// about g\n\n/* more */\nexport function g() {}\n", true},
      {"async before function", "const f = async\nfunction g() {}\n", false},
      {"object without semicolon", "const o = { a: 1 }\nexport const b = 2;\n", true},
      {"no terminator", "x = y\nclass A {}\n", false},
      {"in a template", "let s = `\nexport function t() {}\n`;\nconst u = 1;\n", false},
      {"in a block comment", "/*\nexport const c = 1;\n*/\nconst d = 2;\n", false},
      {"string continuation", "const s = \"a\\\nexport const t = 1;\";\nconst v = 3;\n", false},
      {"decorator", "@dec\nclass C {}\n", false},
      {"arrow body", "const fn = () => {}\nconst g = 1;\n", true},
      {"broken piece", "export function broken( {\nconst q = 1;\n", false},
      {"leading space", "  const a = 1;\nconst b = 2;\n", true},
      {"crlf", "const a = 1;\r\nconst b = 2;\r\n", true},
  };
  for (const Case& c : cases) {
    for (FileKind kind : {FileKind::JavaScript, FileKind::TypeScript, FileKind::TypeScriptJsx}) {
      SyntaxTree whole(c.text, kind, SIZE_MAX / 4), pieces(c.text, kind, 1);
      EXPECT_EQ(whole.pieces(), 1u);
      EXPECT_EQ(dump(pieces), dump(whole)) << c.name;
      // The split column is checked for JavaScript alone; the TypeScript kinds must still give
      // equal trees, however they were cut.
      if (kind == FileKind::JavaScript) {
        EXPECT_EQ(pieces.pieces() > 1, c.split) << c.name;
      }
    }
  }
}

TEST(JsSyntaxTree, TypeScriptDeclarationsAndALargeModuleSplit) {
  const std::string ts =
      "type T = { a: string }\ninterface I { b: number }\nenum E { A }\ndeclare const d: number;\n"
      "abstract class K {}\nexport type U = T;\n";
  SyntaxTree whole(ts, FileKind::TypeScript, SIZE_MAX / 4), pieces(ts, FileKind::TypeScript, 1);
  EXPECT_EQ(dump(pieces), dump(whole));
  EXPECT_GT(pieces.pieces(), 2u);

  std::string big;
  for (int i = 0; i < 400; ++i)
    big += "export class Store" + std::to_string(i) + " {\n  items = [];\n  add(x) {\n    this.items.push(x);\n  }\n}\n\n"
           "export function total" + std::to_string(i) + "(v) {\n  return v.reduce((a, b) => a + b, 0);\n}\n";
  // The 400 rounds make roughly 60 KB of text, enough for the default piece size to cut it without
  // being asked to.
  SyntaxTree big_whole(big, FileKind::JavaScript, SIZE_MAX / 4), big_pieces(big, FileKind::JavaScript);
  EXPECT_GT(big_pieces.pieces(), 1u);
  EXPECT_EQ(dump(big_pieces), dump(big_whole));
}

}  // namespace
}  // namespace zel::diag::js
