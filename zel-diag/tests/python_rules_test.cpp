// One table per rule family: lines that must give a code at a position, and lines that must not.
#include <gtest/gtest.h>

#include <algorithm>

#include "python_test_util.h"

namespace {

// A hit is matched as one whole string, so the position must be exact, while further findings in
// the same text are ignored. "i=i+1" may thus give several codes, and its row asks for just one of
// them.
struct Hit {
  const char* text;
  const char* expected;  // "CODE line:col"
};
struct Miss {
  const char* text;
  // Used as a prefix of "CODE line:col": "E11" rules out E111 to E117 in one row, and "E741 1:"
  // rules out E741 on the second line alone.
  const char* code;
};

// Each text is linted on its own with the default config. The checks are EXPECT, not ASSERT, so
// one failing row does not hide the rows after it, and the source text is printed to tell which
// row failed.
void run_family(const std::vector<Hit>& hits, const std::vector<Miss>& misses) {
  for (const auto& h : hits) {
    const auto found = pytest::findings(h.text);
    EXPECT_NE(std::find(found.begin(), found.end(), h.expected), found.end()) << h.text << "\nwanted " << h.expected;
  }
  for (const auto& m : misses) {
    const auto found = pytest::findings(m.text);
    EXPECT_FALSE(pytest::has_code(found, m.code)) << m.text << "\nunwanted " << m.code;
  }
}

// Comment lines have their own codes: E114, E115 and E116 mirror E111, E112 and E113 for
// statements. In the E101 row eight spaces follow a tab; Python advances a tab to the next
// multiple of eight columns, so both lines belong to one block although their characters differ.
// Twelve spaces are too deep for one level, whereas a single tab is not.
TEST(PythonRules, Indentation) {
  run_family(
      {
          {"if x:\n   y = 1\n", "E111 1:0"},
          {"if x:\ny = 1\n", "E112 1:0"},
          {"x = 1\n    y = 2\n", "E113 1:0"},
          {"if x:\n    y = 1\n   # c\n", "E114 2:0"},
          {"if x:\n# c\n    y = 1\n", "E115 1:0"},
          {"x = 1\n    # c\n", "E116 1:0"},
          {"if x:\n            y = 1\n", "E117 1:0"},
          {"if x:\n\ty = 1\n", "W191 1:0"},
          {"if x:\n\ty = 1\n        z = 2\n", "E101 2:0"},
      },
      {
          {"if x:\n    y = 1\n", "E11"},
          {"x = (1,\n   2)\n", "E111"},  // continuation lines are not statements
          {"if x:\n\ty = 1\n", "E117"},    // one tab is one level
          {"s = '''\n\tx\n'''\n", "W191"},  // inside a string
      });
}

// The reported column is that of the stray space, not of the bracket: in "spam( ham[1]" the
// bracket is at 4 and the finding at 5. The misses hold the exceptions: a space after a trailing
// comma, evenly spaced slice colons, a keyword or class name before a parenthesis, and a bracket
// that ends its line.
TEST(PythonRules, WhitespaceAroundBrackets) {
  run_family(
      {
          {"spam( ham[1], {eggs: 2})\n", "E201 0:5"},
          {"spam(ham[1], {eggs: 2} )\n", "E202 0:22"},
          {"if x :\n    pass\n", "E203 0:4"},
          {"x, y = y , x\n", "E203 0:8"},
          {"@ decorator\ndef f():\n    pass\n", "E204 0:1"},
          {"spam (1)\n", "E211 0:4"},
          {"d ['key'] = 1\n", "E211 0:1"},
      },
      {
          {"spam(ham[1], {eggs: 2})\n", "E20"},
          {"x = (1, )\n", "E202"},
          {"ham[lower + offset : upper + offset]\n", "E203"},
          {"ham[1: 9], ham[lower : : upper]\n", "E203"},
          {"class A (B):\n    pass\n", "E211"},
          {"if (x):\n    pass\n", "E211"},
          {"print(a, (\n    1))\n", "E201"},
      });
}

// Surplus whitespace is reported where it begins, missing whitespace where the operator begins: "a
// = 4  + 5" gives column 5, "i=i+1" gives column 1. A space on one side only is E225 even for
// arithmetic, as in "x /2", while no space on either side of "+" is E226. The misses cover signs,
// argument stars, the bare "/" and "*" of a parameter list, and "**", which may stay tight.
TEST(PythonRules, WhitespaceAroundOperators) {
  run_family(
      {
          {"a = 4  + 5\n", "E221 0:5"},
          {"a = 4 +  5\n", "E222 0:7"},
          {"a = 4\t+ 5\n", "E223 0:5"},
          {"a = 4 +\t5\n", "E224 0:7"},
          {"i=i+1\n", "E225 0:1"},
          {"x = x /2 - 1\n", "E225 0:6"},
          {"if a==b:\n    pass\n", "E225 0:4"},
          {"def f()->int:\n    pass\n", "E225 0:7"},
          {"x = (a)or(b)\n", "E225 0:7"},
          {"c = (a+b) * (a-b)\n", "E226 0:6"},
          {"c = a|b\n", "E227 0:5"},
          {"c = a<<b\n", "E227 0:5"},
          {"c = a%b\n", "E228 0:5"},
      },
      {
          {"i = i + 1\n", "E22"},
          {"x = -1\ny = a[-1:]\nz = 2**-1\nprint(*a, **kw)\n", "E22"},
          {"def f(a, /, b, *, c):\n    pass\n", "E225"},
          {"f(a=1)\nf = lambda x=1: x\n", "E225"},
          {"x = a**b\n", "E226"},
          {"return -1\n", "E225"},
          {"x = [*a, *b]\n", "E225"},
          {"x = (a +\n     b)\n", "E225"},
      });
}

// E231 is placed on the comma or colon itself, E241 and E242 on the whitespace after it. The
// equals sign of a default depends on the annotation: "a=1" must be tight, "a: int = 1" must be
// spaced, so E251 and E252 ask for opposite things. Slice colons, the colon before an f-string
// format and a comma right before a closing bracket need no space.
TEST(PythonRules, WhitespaceAfterPunctuationAndEquals) {
  run_family(
      {
          {"x = [1,2]\n", "E231 0:6"},
          {"d = {a:b}\n", "E231 0:6"},
          {"def f(x:int):\n    pass\n", "E231 0:7"},
          {"a = (1,  2)\n", "E241 0:7"},
          {"a = (1,\t2)\n", "E242 0:7"},
          {"f(a = 1)\n", "E251 0:3"},
          {"def f(a = 1):\n    pass\n", "E251 0:7"},
          {"def f(a: int=1):\n    pass\n", "E252 0:12"},
      },
      {
          {"x = [1, 2]\nt = (1,)\nx[1:2]\nx[a, b:c]\n", "E231"},
          {"x = f'{a:>10}'\n", "E231"},
          {"f(a=1)\ndef f(a=1):\n    pass\n", "E251"},
          {"def f(a: int = 1):\n    pass\n", "E252"},
          {"f(a=\n  1)\n", "E251"},  // a line break is not a space
      });
}

// Whitespace codes point at the first blank after the keyword (E271, E273) or before it (E272,
// E274). E275 points at the start of the keyword, so "x = not(y)" gives column 4. A keyword
// followed by a colon or a closing bracket, and the star of "except*", must stay clear of E275.
TEST(PythonRules, Keywords) {
  run_family(
      {
          {"True and  False\n", "E271 0:8"},
          {"True  and False\n", "E272 0:4"},
          {"True and\tFalse\n", "E273 0:8"},
          {"True\tand False\n", "E274 0:4"},
          {"if(x):\n    pass\n", "E275 0:0"},
          {"x = not(y)\n", "E275 0:4"},
          {"from.x import y\n", "E275 0:0"},
      },
      {
          {"if x and y:\n    pass\n", "E27"},
          {"else:\n    pass\n", "E275"},
          {"x = (yield)\n", "E275"},
          {"try:\n    pass\nexcept* E:\n    pass\n", "E275"},
          {"f(None)\n", "E275"},
      });
}

// E261 is placed on the gap before the comment, column 9 in its row, while the other codes are
// placed on the "#". A shebang counts only on the first line, hence the hit with "#!" on the
// second. Extra spaces after "#" are an error in a comment beside code but allowed in a block
// comment.
TEST(PythonRules, Comments) {
  run_family(
      {
          {"x = x + 1 # Increment x\n", "E261 0:9"},
          {"x = x + 1  #Increment x\n", "E262 0:11"},
          {"x = x + 1  #  Increment x\n", "E262 0:11"},
          {"#Block comment\na = 1\n", "E265 0:0"},
          {"a = 1\n#!not a shebang\n", "E265 1:0"},
          {"### Block comment\na = 1\n", "E266 0:0"},
      },
      {
          {"x = x + 1  # Increment x\n", "E26"},
          {"#!/usr/bin/env python\n", "E265"},
          {"#: special\n#\n####\n", "E26"},
          {"x = '#not a comment'\n", "E26"},
          {"#  indented text in a block comment\n", "E265"},
      });
}

// Findings land on the line that follows the gap, or on the one that should have had a gap before
// it. Nested code allows one blank line where the top level allows two, so the same two blank
// lines are E303 inside a function only. Blank lines above a comment count for the definition
// right below it. A group of one-line definitions may be stacked, but its first member still needs
// the gap: "x = 1" directly before "def g(): pass" is E302.
TEST(PythonRules, BlankLines) {
  run_family(
      {
          {"class Foo:\n    b = 0\n    def bar():\n        pass\n", "E301 2:4"},
          {"x = 1\ndef f():\n    pass\n", "E302 1:0"},
          {"x = 1\n\ndef f():\n    pass\n", "E302 2:0"},
          {"x = 1\n\n\n\ny = 2\n", "E303 4:0"},
          {"def f():\n    x = 1\n\n\n    y = 2\n", "E303 4:4"},
          {"@decorator\n\ndef f():\n    pass\n", "E304 2:0"},
          {"def f():\n    pass\nx = 1\n", "E305 2:0"},
          {"def a():\n    x = 1\n    def b():\n        pass\n", "E306 2:4"},
          // A definition of several lines ends the group, before it or after it.
          {"@overload\ndef f(x: int) -> int: ...\n@overload\ndef f(x: str) -> str: ...\ndef f(x):\n    return x\n", "E302 4:0"},
          {"def f():\n    pass\ndef g(): pass\n", "E302 2:0"},
          {"x = 1\ndef g(): pass\n", "E302 1:0"},
      },
      {
          {"import os\n\n\ndef f():\n    pass\n\n\nx = 1\n", "E30"},
          {"def f():\n    pass\n", "E302"},  // nothing before the first statement
          {"x = 1\n\n\n# comment\ndef f():\n    pass\n", "E302"},
          {"def f(): pass\ndef g(): pass\n", "E302"},
          // A group of one-liners: stacked overloads and their one-line implementation.
          {"x = 1\n\n\n@overload\ndef f(x: int) -> int: ...\n@overload\ndef f(x: str) -> str: ...\ndef f(x): return x\n", "E30"},
          {"class A:\n    @overload\n    def f(self, x: int) -> int: ...\n    @overload\n    def f(self, x: str) -> str: ...\n", "E30"},
          {"class A:\n\n    def f(self):\n        pass\n\n    def g(self):\n        pass\n", "E30"},
          {"class A:\n    \"\"\"Doc.\"\"\"\n    def f(self):\n        pass\n", "E301"},
          {"@a\n@b\ndef f():\n    pass\n", "E304"},
      });
}

// A docstring, a __future__ import, a dunder assignment and try or if blocks leave the import
// section open; an ordinary statement such as "x = 1" closes it, and imports inside a function are
// exempt. E701 to E703 point at the colon or semicolon. E731 needs a lambda bound directly to one
// plain name, with or without annotation, so attributes, chained targets and lambdas inside a
// larger expression are misses.
TEST(PythonRules, ImportsAndStatements) {
  run_family(
      {
          {"import os, sys\n", "E401 0:0"},
          {"x = 1\nimport os\n", "E402 1:0"},
          {"if x: y = 1\n", "E701 0:4"},
          {"class C: pass\n", "E701 0:7"},
          {"do_one(); do_two()\n", "E702 0:8"},
          {"do_four();\n", "E703 0:9"},
          {"try:\n    pass\nexcept:\n    pass\n", "E722 2:0"},
          {"f = lambda x: 2 * x\n", "E731 0:0"},
          {"f: Callable = lambda x: 2 * x\n", "E731 0:0"},
          {"f = lambda x=1: x\n", "E731 0:0"},
          {"f = lambda x, y=(1, 2), *a, **k: x\n", "E731 0:0"},
      },
      {
          {"import os\nimport sys\nfrom a import b, c\n", "E401"},
          {"\"\"\"Doc.\"\"\"\nfrom __future__ import annotations\n__all__ = ['x']\nimport os\ntry:\n    import a\nexcept ImportError:\n    a = None\nif x:\n    import b\n", "E402"},
          {"def f():\n    x = 1\n    import os\n", "E402"},
          {"x: int = 1\nd = {a: b}\nf = lambda: 0\ny = x[1:2]\n", "E701"},
          {"def f(): pass\n", "E701"},
          {"x = 'a;b'  # c; d\n", "E70"},
          {"try:\n    pass\nexcept Exception:\n    pass\n", "E722"},
          {"f.x = lambda x: x\nf = (lambda x: x)(1)\nf = [lambda: 0]\nf = g = lambda: 0\n", "E731"},
      });
}

// The position depends on the rule: E711 and E712 point at the constant, E713 and E714 at "not",
// E721 at the operator. For "if x == None" that is column 8, not 5. The misses guard against
// matching part of a name (NoneType), a parenthesised test, the "not" that belongs to "is not",
// and a method that happens to be called type.
TEST(PythonRules, Comparisons) {
  run_family(
      {
          {"if x == None:\n    pass\n", "E711 0:8"},
          {"if None != x:\n    pass\n", "E711 0:3"},
          {"if x == True:\n    pass\n", "E712 0:8"},
          {"if False != x:\n    pass\n", "E712 0:3"},
          {"if not x in y:\n    pass\n", "E713 0:3"},
          {"if not x.a is y:\n    pass\n", "E714 0:3"},
          {"if type(a) == type(b):\n    pass\n", "E721 0:11"},
          {"if x.y != type(z):\n    pass\n", "E721 0:7"},
      },
      {
          {"if x is None:\n    pass\nif x == NoneType:\n    pass\n", "E711"},
          {"if x is True:\n    pass\n", "E712"},
          {"if x not in y:\n    pass\nif not (x in y):\n    pass\nif a is not x in y:\n    pass\n", "E713"},
          {"if x is not y:\n    pass\n", "E714"},
          {"if isinstance(a, int):\n    pass\nif type(a) is type(b):\n    pass\nif x.type(a) == b:\n    pass\n", "E721"},
      });
}

// Only places that bind a name count. A keyword argument, a subscript and an attribute merely use
// the letter. The one definition appears in two hit rows because both of its parameters must be
// reported, at columns 6 and 9. Where a miss has "l" as a parameter, the first line does give
// E741, so the unwanted code is narrowed to the second line.
TEST(PythonRules, AmbiguousNames) {
  run_family(
      {
          {"l = 0\n", "E741 0:0"},
          {"O, x = 1, 2\n", "E741 0:0"},
          {"for l in range(10):\n    pass\n", "E741 0:4"},
          {"with open(p) as l:\n    pass\n", "E741 0:16"},
          {"def f(l, I=1):\n    pass\n", "E741 0:6"},
          {"def f(l, I=1):\n    pass\n", "E741 0:9"},
          {"g = lambda l: l\n", "E741 0:11"},
          {"global l\n", "E741 0:7"},
          {"l += 1\n", "E741 0:0"},
          {"class I(object):\n    pass\n", "E742 0:6"},
          {"def l(x):\n    pass\n", "E743 0:4"},
      },
      {
          {"f(l=1)\nx = l\nx[l] = 1\nobj.l = 1\nif l == 1:\n    pass\n", "E741"},
          {"lst = 0\nL = 1\n", "E741"},
          // Read, not bound: a returned tuple and the right side of an assignment.
          {"def f(l, c):\n    return True, l, c\n", "E741 1:"},
          {"def f(a, l):\n    return (a, l)\n", "E741 1:"},
          {"x = 1, l\n", "E741"},
      });
}

// W605 and E502 point at the backslash, so a "b" prefix moves the column from 5 to 6, and in a
// multi-line string the position is on the inner line. W391 gives one place, the first of the
// trailing blank lines, however many follow. A line holding only a form feed is not trailing
// whitespace, and an empty file has no last line that could lack a newline.
TEST(PythonRules, PhysicalLines) {
  run_family(
      {
          {"x = 1   \n", "W291 0:5"},
          {"x = 1\n   \ny = 2\n", "W293 1:0"},
          {"x = 1", "W292 0:5"},
          {"x = 1\n\n", "W391 1:0"},
          {"x = 1\n\n\n\n", "W391 1:0"},
          {"s = '\\d'\n", "W605 0:5"},
          {"s = b'\\d'\n", "W605 0:6"},
          {"s = f'{x}\\d{y}'\n", "W605 0:9"},
          {"s = '''\n\\.\n'''\n", "W605 1:0"},
          {"x = (1 + \\\n     2)\n", "E502 0:9"},
      },
      {
          {"x = 1\n", "W29"},
          {"x = 1\n", "W391"},
          {"x = 1\n\x0c\n", "W29"},
          {"s = r'\\d'\ns = '\\n\\t\\\\\\'\\x41\\N{DASH}\\u1234\\0'\n", "W605"},
          {"s = f'{x!r:\\>10}'\ns = rf'\\d{x}'\n", "W605"},
          {"x = 1 + \\\n    2\n", "E502"},
          {"s = ('a \\\nb')\n", "E502"},  // inside a string the backslash is part of it
          {"", "W292"},
      });
}

TEST(PythonRules, LongLines) {
  zel::diag::LintConfig cfg;
  const std::string long300 = "x = '" + std::string(294, 'a') + "'\n";
  // With lineLength unset, the rule is off: 5 + 294 + 1 = 300 characters pass.
  EXPECT_FALSE(pytest::has_code(pytest::codes(long300), "E501"));
  cfg.lineLength = 80;
  // Quotes and "x = " add 6 characters, so 75 letters make 81, one over the limit, and 74 make
  // exactly 80.
  const std::string l81 = "x = '" + std::string(75, 'a') + "'\n";
  const std::string l80 = "x = '" + std::string(74, 'a') + "'\n";
  // Comparing the full list also proves that no other rule fires. Column 80 is the first character
  // past the limit.
  EXPECT_EQ(pytest::findings(l81, cfg), std::vector<std::string>{"E501 0:80"});
  EXPECT_TRUE(pytest::findings(l80, cfg).empty());
  // A single word that cannot be wrapped, alone or after "#", is left alone.
  const std::string url = "# https://example.com/" + std::string(100, 'p') + "\n";
  // This line has 122 characters; l81 is reported because it has several words.
  EXPECT_TRUE(pytest::findings(url, cfg).empty());
  // Characters, not bytes: 80 two-byte letters fit.
  std::string wide = "x = '";
  for (int i = 0; i < 74; ++i) wide += "\xC3\xA9";
  wide += "'\n";
  // The line takes 5 + 148 + 1 = 154 bytes but only 80 characters.
  EXPECT_TRUE(pytest::findings(wide, cfg).empty());
  cfg.lineLength = 30;  // hand-built configs are held to the same floor of 40
  const std::string l41 = "x = '" + std::string(35, 'a') + "'\n";
  // The column shows which limit was applied: 40, not the configured 30.
  EXPECT_EQ(pytest::findings(l41, cfg), std::vector<std::string>{"E501 0:40"});
}

}  // namespace
