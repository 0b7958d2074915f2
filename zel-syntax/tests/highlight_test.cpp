#include "zel/syntax/highlight.h"

#include <gtest/gtest.h>

#include "role_map.h"
#include "zel/syntax/document.h"

namespace zel::syntax {
namespace {

using testing::char_index_of;
using testing::role_map;

struct Expect {
  const char* needle;
  TokenRole role;
  int occurrence = 0;
};

struct Fixture {
  const char* path;
  const char* text;
  std::vector<Expect> expects;
};

constexpr TokenRole K = TokenRole::Keyword, T = TokenRole::Type, F = TokenRole::Function, S = TokenRole::String,
                    N = TokenRole::Number, C = TokenRole::Comment, A = TokenRole::Attribute,
                    P = TokenRole::Punctuation, _ = TokenRole::Plain;

// One small file per grammar; roles as a reader of each file expects them from its grammar's query.
const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> all = {
      {"a.ts", "interface P { n: number }\nconst x: string = \"s\"; // c\n",
       {{"interface", K}, {"number", T}, {"n", A, 1}, {"\"s\"", S}, {"// c", C}, {"x", _}}},
      {"a.tsx", "const e = <div className=\"a\">{f(1)}</div>;\n",
       {{"const", K}, {"div", A}, {"className", A}, {"\"a\"", S}, {"f", F}, {"1", N}}},
      {"a.js", "import x from \"y\";\nclass A { m() { return 0x1F; } }\n",
       {{"import", K}, {"\"y\"", S}, {"A", T}, {"m", F, 2}, {"0x1F", N}}},
      {"a.jsx", "const A = () => <b>{NAME}</b>;\n", {{"const", K}, {"b", A}, {"=>", P}}},
      {"a.json", "{\"k\": [1, true, null, \"v\"]}\n", {{"\"k\"", S}, {"1", N}, {"true", N}, {"\"v\"", S}}},
      {"a.yaml", "key: \"v\"\nn: 12 # c\n", {{"key", A}, {"\"v\"", S}, {"12", N}, {"# c", C}}},
      {"a.toml", "[t]\nk = \"v\"\nn = 3\n", {{"[", P}, {"\"v\"", S}, {"3", N}}},
      {"a.css", ".a { color: #fff; margin: 2px; }\n/* c */\n",
       {{"color", A}, {"2", N}, {"px", T}, {"/* c */", C}}},
      {"a.scss", ".a { color: red; }\n", {{"color", A}, {"{", P}}},
      {"a.py", "def f(x):\n    \"\"\"doc\"\"\"\n    return len(x) + 1  # c\n",
       {{"def", K}, {"f", F, 1}, {"\"\"\"doc\"\"\"", S}, {"return", K}, {"len", F}, {"1", N}, {"# c", C}}},
      {"a.cs", "class A { int M() { return 1; } } // c\n",
       {{"class", K}, {"int", T}, {"M", F}, {"1", N}, {"// c", C}}},
      {"a.md", "# Title\n\n- item\n", {{"#", P}, {"Title", _}}},
      {"a.html", "<p class=\"x\">hi</p><!-- c -->\n",
       {{"p", A}, {"class", A}, {"x", S}, {"hi", _}, {"<!-- c -->", C}}},
      {"a.xml", "<?xml version=\"1.0\"?>\n<a b=\"c\">t</a>\n",
       {{"version", A}, {"1.0", N}, {"b", A, 0}, {"<", P}}},
      {"a.sh", "echo \"hi\" # c\nif [ -f x ]; then ls; fi\n",
       {{"echo", F}, {"\"hi\"", S}, {"# c", C}, {"if", K}, {"then", K}, {"fi", K}}},
      {"a.rs", "fn main() { let s = \"x\"; } // c\n",
       {{"fn", K}, {"main", F}, {"let", K}, {"\"x\"", S}, {"// c", C}}},
      {"a.go", "package main\nfunc f() int { return len(\"x\") } // c\n",
       // A later `(identifier) @variable` pattern takes identifiers back from the function patterns.
       {{"package", K}, {"func", K}, {"int", T}, {"\"x\"", S}, {"// c", C}, {"f", _, 1}}},
      {"a.sql", "SELECT a FROM t WHERE b = 'x'; -- c\n",
       {{"SELECT", K}, {"FROM", K}, {"WHERE", K}, {"'x'", S}, {"=", P}}},
      {"a.java", "class A { int m() { return 1; } } // c\n",
       {{"class", K}, {"int", T}, {"m", F}, {"1", N}, {"// c", C}}},
      {"a.c", "#include <x.h>\nint f(void) { return 1; } /* c */\n",
       {{"#include", K}, {"<x.h>", S}, {"int", T}, {"f", F}, {"1", N}, {"/* c */", C}}},
      {"a.cpp", "namespace n { class A {}; }\nint main() { return 0; } // c\n",
       {{"namespace", K}, {"class", K}, {"A", T}, {"main", F}, {"0", N}, {"// c", C}}},
  };
  return all;
}

TEST(FullHighlighter, EachGrammarColoursItsFixture) {
  for (const Fixture& fx : fixtures()) {
    Document doc = new_document(fx.path, fx.text);
    auto spans = highlight_document(doc);
    ASSERT_TRUE(spans) << fx.path;
    std::vector<TokenRole> roles = role_map(doc.text, *spans);
    for (const Expect& e : fx.expects) {
      std::size_t at = char_index_of(doc.text, e.needle, e.occurrence);
      ASSERT_NE(at, std::string::npos) << fx.path << " " << e.needle;
      std::size_t len = utf8::char_count(e.needle);
      for (std::size_t i = at; i < at + len; ++i) {
        EXPECT_EQ(roles[i], e.role) << fx.path << ": '" << e.needle << "' char " << (i - at);
      }
    }
  }
}

TEST(FullHighlighter, LinesAndColumns) {
  auto empty = highlight_text(Language::TypeScript, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 1u);
  EXPECT_TRUE((*empty)[0].empty());

  auto two = highlight_text(Language::TypeScript, "a\n");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->size(), 2u);

  // A comment over three lines: one span per line, none over the LFs, none on the empty line.
  auto block = highlight_text(Language::C, "/* a\n\n b */");
  ASSERT_TRUE(block);
  ASSERT_EQ(block->size(), 3u);
  EXPECT_EQ((*block)[0], (std::vector<LineSpan>{{0, 4, TokenRole::Comment}}));
  EXPECT_TRUE((*block)[1].empty());
  EXPECT_EQ((*block)[2], (std::vector<LineSpan>{{0, 5, TokenRole::Comment}}));

  // Columns count characters: the number after "é = " starts at column 4.
  auto accented = highlight_text(Language::Python, "\xC3\xA9 = 1");
  ASSERT_TRUE(accented);
  ASSERT_FALSE((*accented)[0].empty());
  EXPECT_EQ((*accented)[0].back(), (LineSpan{4, 5, TokenRole::Number}));

  EXPECT_FALSE(highlight_text(Language::PlainText, "x"));
}

TEST(FullHighlighter, EscapeInsideStringIsItsOwnSpan) {
  // The Rust query captures escape sequences inside string literals.
  auto spans = highlight_text(Language::Rust, "let s = \"a\\nb\";");
  ASSERT_TRUE(spans);
  std::vector<LineSpan> strings;
  for (const LineSpan& s : (*spans)[0]) {
    if (s.role == TokenRole::String) strings.push_back(s);
  }
  // The escape is its own span although its role is also string.
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0], (LineSpan{8, 10, TokenRole::String}));
  EXPECT_EQ(strings[1], (LineSpan{10, 12, TokenRole::String}));
  EXPECT_EQ(strings[2], (LineSpan{12, 14, TokenRole::String}));
}

TEST(FullHighlighter, LaterPatternWinsForTheSameNode) {
  // In the joined TypeScript query a type pattern comes after the JavaScript ones.
  auto spans = highlight_text(Language::TypeScript, "let v: Foo = new Bar();");
  ASSERT_TRUE(spans);
  std::vector<TokenRole> roles = role_map("let v: Foo = new Bar();", *spans);
  EXPECT_EQ(roles[7], TokenRole::Type);   // Foo
  EXPECT_EQ(roles[17], TokenRole::Type);  // Bar, a constructor
}

TEST(FullHighlighter, CrIsAnOrdinaryCharacter) {
  auto spans = highlight_text(Language::Python, "x = 1\r\ny = 2");
  ASSERT_TRUE(spans);
  ASSERT_EQ(spans->size(), 2u);
  EXPECT_EQ((*spans)[1].back(), (LineSpan{4, 5, TokenRole::Number}));
}

}  // namespace
}  // namespace zel::syntax
