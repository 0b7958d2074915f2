/*
 * Checks how the difference between a text and its formatted form becomes style findings, and how
 * these join the lint findings. JSON is compared with its pretty form; for other languages the
 * fixture puts a small shell script, named like the real formatter, in front of PATH, so the
 * output is known exactly. A test installs the script with fake, calls style_diagnostics and
 * compares positions and messages. No value means that no style result could be given, whereas an
 * empty list means that nothing was found.
 */
#include "zel/diag/style.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "zel/diag/js_lint.h"

namespace zel::diag {
namespace {

namespace fs = std::filesystem;
using test::diag;
using test::W;

std::string message(const char* kind, const char* label) {
  return std::string("style: ") + kind + " (" + label + " formatting \u2014 Format Document fixes it)";
}
const char* kDiffers = "formatting differs";
const char* kBreaks = "line breaks differ here";

// A stand-in formatter program on PATH whose output is a fixed shell filter of its input.
class StyleFindings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zelvora-style-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    bin_ = templ;
    saved_path_ = getenv("PATH");
    // The folder goes first so that a fake wins over an installed formatter, while the old entries
    // stay because the scripts need sed and cat.
    setenv("PATH", (bin_.string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(bin_);
  }
  // Calling it again for the same program replaces the earlier script, which lets one test go
  // through several filters. The file needs the execute bit before it can be started by name.
  void fake(const std::string& program, const std::string& body) {
    std::ofstream(bin_ / program) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(bin_ / program, fs::perms::owner_all);
  }
  fs::path bin_;
  std::string saved_path_;
};

TEST_F(StyleFindings, LanguagesServed) {
  const Language yes[] = {Language::Json, Language::Toml, Language::Markdown, Language::TypeScript,
                          Language::JavaScriptReact, Language::Css, Language::Scss, Language::Rust, Language::Go};
  // The last entry is a number outside the listed languages; it has to be refused like the others.
  const Language no[] = {Language::Python, Language::Yaml, Language::Html, Language::Shell, Language::C,
                         Language::Cpp, Language::PlainText, static_cast<Language>(200)};
  for (Language l : yes) EXPECT_TRUE(has_style_diagnostics(l)) << static_cast<int>(l);
  for (Language l : no) EXPECT_FALSE(has_style_diagnostics(l)) << static_cast<int>(l);
  EXPECT_EQ(style_diagnostics(Language::Python, "a.py", "x=1\n", {}), std::nullopt);
  EXPECT_EQ(style_diagnostics(Language::Yaml, "a.yaml", "a:   1\n", {}), std::nullopt);
}

TEST_F(StyleFindings, JsonAgainstItsPrettyForm) {
  const std::string pretty = "{\n  \"a\": 1,\n  \"b\": [\n    2\n  ]\n}";
  // Trailing newlines are not compared.
  for (const std::string& text : {pretty, pretty + "\n", pretty + "\n\n\n"})
    EXPECT_EQ(style_diagnostics(Language::Json, "a.json", text, {}), std::vector<Diagnostic>{});

  // Text that does not parse has no pretty form, so there is no result rather than an empty one.
  EXPECT_EQ(style_diagnostics(Language::Json, "a.json", "{\"a\": ", {}), std::nullopt);

  // One finding per differing line, over the changed span of a paired line.
  auto found = style_diagnostics(Language::Json, "a.json", "{\n  \"a\":1,\n  \"b\": [\n    2\n  ]\n}\n", {});
  ASSERT_TRUE(found);
  // The pretty form adds a space after the colon. The lines agree up to column 6 and again from
  // the "1", so the changed span is empty and is reported one character wide, 6 to 7.
  EXPECT_EQ(*found, (std::vector<Diagnostic>{diag(1, 6, 7, W, message(kDiffers, "json"))}));

  LintConfig off;
  // The name is matched with its letter case: "JSON" turns the style check off, "json" does not.
  off.styleOffLangs = {"JSON"};
  EXPECT_EQ(style_diagnostics(Language::Json, "a.json", "{\"a\":1}", off), std::nullopt);
  off.styleOffLangs = {"json"};
  EXPECT_TRUE(style_diagnostics(Language::Json, "a.json", "{\"a\":1}", off));
}

TEST_F(StyleFindings, OperationsToFindings) {
  struct Case {
    const char* name;
    const char* filter;  // the fake formatter
    std::string text;
    std::vector<Diagnostic> want;
  };
  const Case cases[] = {
      {"spaces around =", "sed 's/a=1/a = 1/'", "x\na=1\n", {diag(1, 1, 2, W, message(kDiffers, "prettier"))}},
      {"blank line inserted between lines 3 and 4", "sed '5i\\\\'", "l0\nl1\nl2\nl3\nl4\n",
       {diag(4, 0, 2, W, message(kBreaks, "prettier"))}},
      {"two lines joined", "sed '/^a$/{N;s/\\n//}'", "x\na\nb\ny\n",
       {diag(1, 0, 1, W, message(kDiffers, "prettier")), diag(2, 0, 1, W, message(kDiffers, "prettier"))}},
      {"line added after the last", "cat; echo; echo extra", "x\nlast",
       {diag(1, 0, 4, W, message(kDiffers, "prettier"))}},
      {"empty line deleted", "sed '/^$/d'", "x\n\ny\n", {diag(1, 0, 1, W, message(kDiffers, "prettier"))}},
      {"character columns, not bytes", "sed 's/é=1/é = 1/'", "é=1\n", {diag(0, 1, 2, W, message(kDiffers, "prettier"))}},
  };
  for (const auto& c : cases) {
    fake("prettier", c.filter);
    // CSS has prettier as its formatter and no linter whose findings would mix in.
    auto found = style_diagnostics(Language::Css, "a.css", c.text, {});
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(*found, c.want) << c.name;
  }
  fake("prettier", "sed 's/a=1/a = 1/'");
  auto js = style_diagnostics(Language::JavaScript, "a.js", "const a=1;\nexport { a };\n", {});
  // JavaScript may have lint findings too, and these come first, so only the last entry is
  // compared.
  ASSERT_TRUE(js);
  ASSERT_FALSE(js->empty());
  EXPECT_EQ(js->back(), diag(0, 7, 8, W, message(kDiffers, "prettier")));
}

TEST_F(StyleFindings, FormatterFailures) {
  // The fake for rustfmt below still runs with this narrow PATH: its shell is named by full path,
  // and echo and exit are built into the shell.
  setenv("PATH", bin_.c_str(), 1);  // no prettier anywhere: JavaScript keeps only its lint findings
  EXPECT_EQ(style_diagnostics(Language::TypeScript, "a.ts", "const a=1\n", {}), std::vector<Diagnostic>{});
  // CSS has no lint findings to fall back on, so a missing formatter leaves no result at all.
  EXPECT_EQ(style_diagnostics(Language::Css, "a.css", "a{}\n", {}), std::nullopt);
  fake("rustfmt", "echo bad >&2; exit 1");
  // A formatter that exits with an error gives no result, whatever it printed.
  EXPECT_EQ(style_diagnostics(Language::Rust, "a.rs", "fn f(){}\n", {}), std::nullopt);
  // The file name reaches the formatter.
  fake("prettier", "echo \"$2\"");
  auto found = style_diagnostics(Language::Css, "site.css", "x\n", {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
}

TEST_F(StyleFindings, CappedAt200) {
  fake("prettier", "sed 's/$/;/'");
  std::string text;
  for (int i = 0; i < 500; ++i) text += "x" + std::to_string(i) + "\n";
  auto found = style_diagnostics(Language::Css, "a.css", text, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 200u);
  EXPECT_EQ(found->back().line, 199u);
}

// The lint findings come first and keep their place; the style findings fill what is left of 200.
TEST_F(StyleFindings, LintFindingsFirstWithinTheCap) {
  // The filter matches only "=1;" without a space, so the var lines pass unchanged and no line can
  // have its style finding mistaken for theirs.
  fake("prettier", "sed 's/=1;/ = 1;/'");
  std::string text;
  for (int i = 0; i < 150; ++i) text += "var v" + std::to_string(i) + " = 1;\n";
  for (int i = 0; i < 120; ++i) text += "export const c" + std::to_string(i) + "=1;\n";
  const auto lint = lint_js(Language::TypeScript, text, {});
  ASSERT_TRUE(lint);
  // At least one lint finding for each var line leaves no more than 50 places for the 120 export
  // lines, so the cap is sure to be reached.
  ASSERT_GE(lint->size(), 150u);
  auto found = style_diagnostics(Language::TypeScript, "a.ts", text, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 200u);
  const std::vector<Diagnostic> head(found->begin(), found->begin() + static_cast<std::ptrdiff_t>(lint->size()));
  EXPECT_EQ(head, *lint);
  for (std::size_t i = lint->size(); i < 200; ++i) {
    EXPECT_EQ((*found)[i].line, 150 + (i - lint->size())) << i;
    EXPECT_TRUE((*found)[i].message.starts_with("style: formatting differs")) << i;
  }
}

}  // namespace
}  // namespace zel::diag
