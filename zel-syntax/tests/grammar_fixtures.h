/*
 * Supplies sample files for the syntax grammars, each paired with the token roles expected at
 * chosen places in its text. fixtures builds the table once and hands out a read-only reference,
 * so users iterate over it without copying. Each Fixture ties a path and its text to Expect
 * entries, which locate a token by a piece of that text and not by an offset, so a sample can be
 * edited without recounting positions.
 */
#pragma once
// One small file per grammar, with the roles a reader expects at a few places.
#include <vector>

#include "zel/syntax/types.h"

namespace zel::syntax::testing {

struct Expect {
  const char* needle;
  TokenRole role;
  // Counts from zero over plain substring matches, including those inside longer words. In
  // "interface P { n: number }" the first "n" belongs to "interface", so the property needs 1. In
  // the JavaScript sample "import" and "from" both contain an "m", so the method is 2. Editing a
  // sample's text can shift these numbers.
  int occurrence = 0;
};

struct Fixture {
  const char* path;
  const char* text;
  std::vector<Expect> expects;
};

// One-letter aliases keep each table row short. "_" marks text that should get no special role;
// such a name is allowed here because it sits in a namespace, whereas at global scope it would be
// reserved.
inline constexpr TokenRole K = TokenRole::Keyword, T = TokenRole::Type, F = TokenRole::Function, S = TokenRole::String,
                    N = TokenRole::Number, C = TokenRole::Comment, A = TokenRole::Attribute,
                    P = TokenRole::Punctuation, _ = TokenRole::Plain;

// One small file per grammar; roles as a reader of each file expects them from its grammar's query.
inline const std::vector<Fixture>& fixtures() {
  // Initialised on the first call and shared by all later ones. As the function is inline, source
  // files that include this header still use one table.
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
  // The table is static, so the reference stays valid after the call returns.
  return all;
}

}  // namespace zel::syntax::testing
