// Every backend finding counts its columns in characters, also on lines that hold characters of
// several bytes or outside the Basic Multilingual Plane before the finding.
#include <gtest/gtest.h>

#include <functional>

#include "zel/diag/js_lint.h"
#include "zel/diag/style.h"
#include "zel/diag/tools.h"
#include "zel/syntax/syntax_errors.h"
#include "zel/utf8.h"
#include "test_support.h"

namespace zel::diag {
namespace {

using test::named;

using Findings = std::function<std::vector<Diagnostic>(std::string_view)>;

// Runs four sources of findings over lines with wide characters before the fault, and checks that
// the columns pick out the expected piece of text. A source that gives none becomes an empty list,
// so it fails at the assertion with the case's name.
TEST(CharacterColumns, EveryLinterNamesTheCharactersAfterWideOnes) {
  const Findings python = [](std::string_view t) { return tool_diagnostics(Language::Python, t, {}).value_or(std::vector<Diagnostic>{}); };
  const Findings js = [](std::string_view t) { return lint_js(Language::JavaScript, t, {}).value_or(std::vector<Diagnostic>{}); };
  const Findings style = [](std::string_view t) { return style_diagnostics(Language::Json, "a.json", t, {}).value_or(std::vector<Diagnostic>{}); };
  const Findings syntax = [](std::string_view t) { return syntax::syntax_errors_of_text(Language::JavaScript, t); };
  struct Case {
    const char* what;
    // A reference, so it has to bind to the std::function objects declared above, which outlive
    // the table.
    const Findings& findings;
    std::string text;
    std::string code;  // the message's start, picking the finding
    std::string want;
  } cases[] = {
      {"Python linter, emoji", python, "s = \"😀😀\"; x=1\n", "E225", "="},
      {"Python linter, CJK", python, "s = \"漢字かな\"; x=1\n", "E702", ";"},
      {"JavaScript linter, emoji", js, "const s = \"😀你\"; debugger;\n", "noDebugger", "debugger;"},
      {"JavaScript linter, CJK", js, "const 名前 = \"漢字\"; debugger;\n", "noDebugger", "debugger;"},
      {"style findings, emoji", style, "{\n  \"😀你\":  1\n}\n", "", " "},
      {"syntax errors, emoji", syntax, "const s = \"😀你\"; f(1 2);\n", "", "2"},
      {"syntax errors, an error node after an emoji", syntax, "const s = \"😀你\"; let x = );\n", "", "= )"},
      {"syntax errors, CJK", syntax, "const s = \"漢字\"; const = 1;\n", "", "const ="},
  };
  for (const auto& c : cases) {
    const auto found = c.findings(c.text);
    // Takes the first finding whose message starts with the code, so other findings on the same
    // text do no harm.
    const auto it = std::find_if(found.begin(), found.end(), [&](const Diagnostic& d) { return d.message.starts_with(c.code); });
    ASSERT_NE(it, found.end()) << c.what;
    EXPECT_EQ(named(c.text, *it), c.want) << c.what << ": " << it->message;
  }
}

}  // namespace
}  // namespace zel::diag
