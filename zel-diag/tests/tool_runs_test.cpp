#include "zel/diag/tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "zel/diag/fixes.h"
#include "zel/utf8.h"

namespace zel::diag {
namespace {

namespace fs = std::filesystem;
using test::on_path;
using test::diag;
using test::W;

// Every run gets its own TMPDIR, so that left-over tool folders can be counted; go gets its caches
// there too instead of under the (temporary) home folder.
class ToolRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zelvora-toolruns-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    fs::create_directories(root_ / "tmp");
    saved_tmpdir_ = getenv("TMPDIR") ? std::optional<std::string>(getenv("TMPDIR")) : std::nullopt;
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    if (!getenv("GOCACHE")) setenv("GOCACHE", (root_ / "gocache").c_str(), 1), go_env_set_ = true;
    if (!getenv("GOPATH")) setenv("GOPATH", (root_ / "gopath").c_str(), 1), go_env_set_ = true;
  }
  void TearDown() override {
    if (saved_tmpdir_) setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else unsetenv("TMPDIR");
    if (go_env_set_) unsetenv("GOCACHE"), unsetenv("GOPATH");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "tmp")) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path root_;
  std::optional<std::string> saved_tmpdir_;
  bool go_env_set_ = false;
};

TEST_F(ToolRuns, LanguagesServed) {
  for (int v = 0; v <= 255; ++v) {
    const auto l = static_cast<Language>(v);
    const bool want = l == Language::Python || l == Language::Shell || l == Language::Rust || l == Language::Go ||
                      l == Language::C || l == Language::Cpp;
    EXPECT_EQ(has_ext_diagnostics(l), want) << v;
  }
  EXPECT_EQ(tool_diagnostics(Language::Json, "{}", {}), std::nullopt);
  EXPECT_EQ(tool_diagnostics(Language::TypeScript, "x", {}), std::nullopt);
}

TEST_F(ToolRuns, ToolLines) {
  EXPECT_EQ(tool_lines("a\r\nb\n\nc"), (std::vector<std::string_view>{"a", "b", "", "c"}));
  EXPECT_EQ(tool_lines("a\r\r\n"), (std::vector<std::string_view>{"a\r"}));
  EXPECT_TRUE(tool_lines("").empty());
}

// A stand-in "go" that reports where and how it was started.
TEST_F(ToolRuns, GoVetFolderIsFreshPrivateAndRemoved) {
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  {
    std::ofstream f(bin / "go");
    f << "#!/bin/sh\n"
         "echo \"$(pwd)\"; stat -c %a .; echo \"$GOPROXY $GOTOOLCHAIN $*\"; cat main.go; echo; cat; cat go.mod >&2\n";
  }
  fs::permissions(bin / "go", fs::perms::owner_all);
  const std::string saved_path = getenv("PATH");
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  setenv("GOPROXY", "https://proxy.invalid", 1);
  setenv("GOTOOLCHAIN", "auto", 1);

  auto first = run_go_vet("package main\n", {"vet", "./..."});
  auto second = run_go_vet("", {"vet", "-json", "./..."});
  setenv("PATH", saved_path.c_str(), 1);
  unsetenv("GOPROXY");
  unsetenv("GOTOOLCHAIN");
  ASSERT_TRUE(first && second);

  auto lines = [](const std::string& s) { return tool_lines(s); };
  const auto a = lines(first->out), b = lines(second->out);
  ASSERT_GE(a.size(), 4u);
  ASSERT_GE(b.size(), 3u);
  const std::string prefix = "zelvora-govet-" + std::to_string(getpid()) + "-";
  const std::string dir_a = fs::path(std::string(a[0])).filename().string();
  const std::string dir_b = fs::path(std::string(b[0])).filename().string();
  ASSERT_TRUE(dir_a.starts_with(prefix)) << dir_a;
  ASSERT_TRUE(dir_b.starts_with(prefix)) << dir_b;
  const auto run_no = [&](const std::string& d) { return std::stoull(d.substr(prefix.size())); };
  EXPECT_EQ(run_no(dir_b), run_no(dir_a) + 1);
  EXPECT_EQ(a[1], "700");
  EXPECT_EQ(a[2], "off local vet ./...");
  EXPECT_EQ(a[3], "package main");
  EXPECT_EQ(b[2], "off local vet -json ./...");
  EXPECT_EQ(first->err, "module zelvora_buffer\n\ngo 1.21\n");
  EXPECT_FALSE(fs::exists(std::string(a[0])));
  EXPECT_TRUE(leftovers().empty());

  // Without any "go" there is no result, and no folder is left either.
  setenv("PATH", (root_ / "nothing").c_str(), 1);
  EXPECT_EQ(run_go_vet("package main\n", {"vet", "./..."}), std::nullopt);
  EXPECT_EQ(tool_diagnostics(Language::Go, "package main\n", {}), std::nullopt);
  EXPECT_EQ(tool_diagnostics(Language::Shell, "echo\n", {}), std::nullopt);
  EXPECT_EQ(fix_document(Language::Rust, "fn f() {}\n", {}), std::nullopt);
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_TRUE(leftovers().empty());
}

using test::named;

// What each tool wrote (captured from the tools) for a line with an emoji and CJK characters
// before the finding: every finding's columns name the characters the tool meant.
TEST(ToolFindings, ColumnsNameTheCharactersAfterWideOnes) {
  struct Case {
    syntax::LintTool tool;
    std::string text;
    ToolOutput out;
    std::string want;
  } cases[] = {
      {syntax::LintTool::Shellcheck, "x=\"😀你\"; echo $y\n",
       {R"({"comments":[{"file":"-","line":1,"endLine":1,"column":14,"endColumn":16,"level":"warning","code":2154,"message":"y is referenced but not assigned.","fix":null}]})", ""},
       "$y"},
      {syntax::LintTool::Rustc, "pub fn f() { let s = \"😀你\"; let x = 1; }\n",
       {"", R"({"message":"unused variable: `x`","level":"warning","spans":[{"byte_start":36,"byte_end":37,"line_start":1,"line_end":1,"column_start":32,"column_end":33,"is_primary":true}]})" "\n"},
       "x"},
      {syntax::LintTool::Clang, "int f(){ const char*s=\"😀你\"; int x = y; return 0; }\n",
       {"", "<stdin>:1:42: error: use of undeclared identifier 'y'\n"}, "y"},
      {syntax::LintTool::GoVet, "package main\n\nfunc main() {\n\ts := \"😀你\"; x := undefinedy\n}\n",
       {"", "# zelvora_buffer\nvet: ./main.go:4:23: undeclared name: undefinedy\n"}, "u"},
  };
  for (const auto& c : cases) {
    const auto found = read_tool_findings(c.tool, c.out, c.text);
    ASSERT_EQ(found.size(), 1u) << c.text;
    EXPECT_EQ(named(c.text, found[0]), c.want) << c.text;
  }
}

TEST_F(ToolRuns, ShellcheckFindingsAndQuotingFixOnTabIndentedLine) {
  if (!on_path("shellcheck")) GTEST_SKIP() << "shellcheck not installed";
  // A tab and a two-byte character before the word: columns and fixes count characters.
  const std::string script = "if true; then\n\techo é $1\nfi\n";
  auto found = tool_diagnostics(Language::Shell, script, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[1], diag(1, 8, 10, W, "SC2086: Double quote to prevent globbing and word splitting."));

  LintConfig off;
  off.disabled = {"SC20"};
  found = tool_diagnostics(Language::Shell, script, off);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_TRUE((*found)[0].message.starts_with("SC2148: "));

  // Quoting is not applied (what the script does depends on $1); backticks become $(...), past the
  // tab and the two-byte character. Disabled codes do not reach tool fixes.
  auto fixed = fix_document(Language::Shell, script, off);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, script);
  EXPECT_EQ(fixed->applied, 0u);
  fixed = fix_document(Language::Shell, "if true; then\n\techo é `date`\nfi\n", off);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, "if true; then\n\techo é $(date)\nfi\n");
  EXPECT_EQ(fixed->applied, 1u);
  EXPECT_EQ(fixed->syntax_error_line, std::nullopt);

  EXPECT_EQ(tool_diagnostics(Language::Shell, "#!/bin/sh\necho hi\n", {}), std::vector<Diagnostic>{});
  fixed = fix_document(Language::Shell, "#!/bin/sh\necho hi\n", {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->applied, 0u);
  EXPECT_EQ(fixed->text, "#!/bin/sh\necho hi\n");
}

TEST_F(ToolRuns, RustcUnusedMutFixLeavesTheNullDeviceAlone) {
  if (!on_path("rustc")) GTEST_SKIP() << "rustc not installed";
  const std::string src = "pub fn f() -> i32 {\n    let mut x = 5;\n    x\n}\n";
  auto found = tool_diagnostics(Language::Rust, src, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);  // the summary warning has no span
  EXPECT_EQ((*found)[0], diag(1, 8, 13, W, "variable does not need to be mutable"));

  auto fixed = fix_document(Language::Rust, src, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, "pub fn f() -> i32 {\n    let x = 5;\n    x\n}\n");
  EXPECT_EQ(fixed->applied, 1u);

  std::string many = "pub fn f() {\n";
  for (int i = 0; i < 300; ++i) many += "    let v" + std::to_string(i) + " = 0;\n";
  found = tool_diagnostics(Language::Rust, many + "}\n", {});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size(), 200u);
  EXPECT_EQ((*found)[0].line, 1u);

  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(ToolRuns, RustcImportFixesOnlyWhereTheImportIsUnusedWithTests) {
  if (!on_path("rustc")) GTEST_SKIP() << "rustc not installed";
  // Path is used by a test only: the file checked alone calls it unused, rustc --test does not.
  const std::string tests =
      "use std::path::Path;\nuse std::fmt::Write;\n\npub fn f() -> usize { 1 }\n\n#[test]\nfn t() {\n"
      "    assert!(Path::new(\"a\").is_relative());\n}\n";
  auto fixed = fix_document(Language::Rust, tests, {});
  ASSERT_TRUE(fixed);
  std::string want = tests;
  want.erase(want.find("use std::fmt::Write;\n"), 21);
  EXPECT_EQ(fixed->text, want);
  EXPECT_EQ(fixed->applied, 1u);

  // A macro from a crate rustc does not see hides the use: an error, and nothing is fixed.
  const std::string fuzz = "use std::str::FromStr;\n\nfuzz_target!(|data: &str| {\n    let _ = u32::from_str(data);\n});\n";
  fixed = fix_document(Language::Rust, fuzz, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, fuzz);
  EXPECT_EQ(fixed->applied, 0u);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(ToolRuns, ClangTypoFixWithNonAsciiName) {
  if (!on_path("clang")) GTEST_SKIP() << "clang not installed";
  const std::string src = "int café = 1;\nint g(void) { return cafe; }\n";
  auto found = tool_diagnostics(Language::C, src, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].line, 1u);
  EXPECT_EQ((*found)[0].start_col, 21u);
  EXPECT_EQ((*found)[0].severity, Severity::Error);

  // The typo fix belongs to an error: after an error no fix-it is trusted.
  auto fixed = fix_document(Language::C, src, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, src);
  EXPECT_EQ(fixed->applied, 0u);

  // A warning's fix-it, columns past a two-byte character.
  const std::string tokens = "#if 1 /* é */\n#endif /* é */ X\n";
  fixed = fix_document(Language::C, tokens, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, "#if 1 /* é */\n#endif /* é */ //X\n");
  EXPECT_EQ(fixed->applied, 1u);
  // A format specifier's fix-it would print another value: it is not applied.
  const std::string format = "int printf(const char *, ...);\nvoid g(void) { printf(\"é%d\", \"s\"); }\n";
  fixed = fix_document(Language::C, format, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, format);
  EXPECT_EQ(fixed->applied, 0u);

  // A C++ header checked as C: clang's recovery would make "namespace test; {".
  const std::string header = "namespace test {\nint f(int x) { return x; }\n}\n";
  fixed = fix_document(Language::C, header, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, header);

  // A warning inside a macro expansion: its fix would land in the macro's argument at each use.
  const std::string macro = "int printf(const char *, ...);\n#define P(f, x) printf(f, x)\nvoid f(void) { P(\"%d\", \"s\"); }\n";
  fixed = fix_document(Language::C, macro, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, macro);

  // Only the notes carry fix-its here, and they are alternatives: nothing is applied.
  const std::string cond = "int main(void) { int x = 1; if (x = 2) return 1; return 0; }\n";
  fixed = fix_document(Language::Cpp, cond, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, cond);
  EXPECT_EQ(fixed->applied, 0u);
}

TEST_F(ToolRuns, GoVetFindingsAndSyntaxErrorLine) {
  if (!on_path("go")) GTEST_SKIP() << "go not installed";
  auto found = tool_diagnostics(Language::Go, "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Printf(\"%d\\n\", \"x\")\n}\n", {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].line, 5u);
  EXPECT_EQ((*found)[0].severity, W);

  const std::string broken = "package main\n\nfunc main() {\n\tx := \n}\n";
  auto fixed = fix_document(Language::Go, broken, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, broken);
  EXPECT_EQ(fixed->applied, 0u);
  EXPECT_EQ(fixed->syntax_error_line, 4u);
  EXPECT_TRUE(leftovers().empty());
}

// Sets one environment variable (none: unsets it) for as long as it lives.
class EnvSet {
 public:
  EnvSet(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvSet() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Regression: rustc run through a rustup without a default toolchain exits 1 having printed only
// rustup's complaint, and the empty list replaced the syntax errors shown. Each tool, broken the way
// a user's environment can break it, gives no result; working, the same code's errors (a non-zero
// exit too) are found.
TEST_F(ToolRuns, AToolThatFailedToRunGivesNoResultNotAnEmptyList) {
  const fs::path no_toolchains = root_ / "rustup-home";
  fs::create_directories(no_toolchains);
  struct Case {
    std::string program;  // what the break needs: the rustc on the path is rustup's
    Language language;
    std::string text;  // holds an error the tool reports
    const char* variable;
    std::string broken;
  } cases[] = {
      {"rustup", Language::Rust, "pub fn f() { let x = ; }\n", "RUSTUP_HOME", no_toolchains.string()},
      {"shellcheck", Language::Shell, "echo $undefined_thing\n", "SHELLCHECK_OPTS", "--no-such-option"},
      {"clang", Language::C, "int f(void) { return y; }\n", "CCC_OVERRIDE_OPTIONS", "+--no-such-option"},
      {"go", Language::Go, "package main\n\nfunc main() {\n\tx := 1\n}\n", "GOROOT", "/nonexistent-goroot"},
  };
  for (const auto& c : cases) {
    if (!on_path(c.program)) continue;
    const auto working = tool_diagnostics(c.language, c.text, {});
    ASSERT_TRUE(working) << c.program;
    EXPECT_FALSE(working->empty()) << c.program << " found nothing in " << c.text;
    const EnvSet broken(c.variable, c.broken);
    // rustup's choice of toolchain from the environment would still work.
    const EnvSet no_choice("RUSTUP_TOOLCHAIN", std::nullopt);
    const auto failed = tool_diagnostics(c.language, c.text, {});
    EXPECT_EQ(failed, std::nullopt) << c.program << " with " << c.variable << "=" << c.broken << " gave "
                                    << (failed ? failed->size() : 0) << " findings";
  }
  if (on_path("clang")) {
    EXPECT_EQ(tool_diagnostics(Language::C, "int f(void) { return 0; }\n", {}), std::vector<Diagnostic>{})
        << "a clean file is still an empty list";
  }
}

}  // namespace
}  // namespace zel::diag
