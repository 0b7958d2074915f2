#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_paths.h"
#include "zel/syntax/format.h"

using namespace zel::syntax;
using zel::Language;
namespace fs = std::filesystem;

namespace {

// A folder of stand-in programs placed first on PATH for the test's lifetime.
class FakePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zel-fmt-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  void program(const std::string& name, const std::string& body, bool executable = true) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    ::chmod(p.c_str(), executable ? 0755 : 0644);
  }
  fs::path dir_;
  std::string old_path_;
};

}  // namespace

TEST(FormatterCommand, ProgramTable) {
  EXPECT_EQ(formatter_command(Language::TypeScriptReact, "App.tsx"),
            (FormatterCommand{"prettier", {"--stdin-filepath", "App.tsx"}}));
  EXPECT_EQ(formatter_command(Language::Scss, ""), (FormatterCommand{"prettier", {"--stdin-filepath", ""}}));
  EXPECT_EQ(formatter_command(Language::Python, "a.py"), (FormatterCommand{"ruff", {"format", "-"}}));
  EXPECT_EQ(formatter_command(Language::Rust, "a.rs"), (FormatterCommand{"rustfmt", {"--edition", "2021"}}));
  EXPECT_EQ(formatter_command(Language::Go, "a.go"), (FormatterCommand{"gofmt", {}}));
  for (auto lang : {Language::Json, Language::Yaml, Language::Toml, Language::CSharp, Language::Markdown,
                    Language::Html, Language::Xml, Language::Shell, Language::Sql, Language::Java, Language::C,
                    Language::Cpp, Language::PlainText})
    EXPECT_FALSE(formatter_command(lang, "x").has_value()) << static_cast<int>(lang);
}

TEST_F(FakePrograms, OutcomesOfOneRun) {
  program("echoargs", "printf '%s|' \"$@\"; cat");
  program("fails", "echo '  \n bad input \n' >&2; exit 3");
  program("silent-fail", "printf ' \\n\\t' >&2; exit 1");
  program("empty", "cat >/dev/null");
  program("badbytes", "printf 'a\\377b'");
  program("noexec", "cat", false);
  program("stderr-ok", "echo warn >&2; cat");

  EXPECT_EQ(run_formatter_program("echoargs", {"format", "-", ""}, "in"), FormatterOutcome::output("format|-||in"));
  EXPECT_EQ(run_formatter_program("fails", {}, "x"), FormatterOutcome::failed("bad input"));
  EXPECT_EQ(run_formatter_program("silent-fail", {}, "x"), FormatterOutcome::failed("formatter exited non-zero"));
  EXPECT_EQ(run_formatter_program("empty", {}, "x"), FormatterOutcome::output(""));
  EXPECT_EQ(run_formatter_program("badbytes", {}, ""), FormatterOutcome::output("a\xEF\xBF\xBD" "b"));
  EXPECT_EQ(run_formatter_program("stderr-ok", {}, "x\n"), FormatterOutcome::output("x\n"));
  EXPECT_EQ(run_formatter_program("zel-no-such-program", {}, "x"), FormatterOutcome::not_installed());
  EXPECT_EQ(run_formatter_program("", {}, "x"), FormatterOutcome::not_installed());
  auto noexec = run_formatter_program("noexec", {}, "x");
  EXPECT_EQ(noexec.kind, FormatterOutcome::Kind::Failed);
  EXPECT_EQ(noexec.text, "Permission denied (os error 13)");
}

TEST_F(FakePrograms, LargeBuffersBothWaysDoNotDeadlock) {
  // Answers on both streams before reading all its input: sequential piping would stall.
  program("chatty", "head -c 300000 /dev/zero | tr '\\0' e >&2; cat; exit 0");
  program("early-exit", "exit 0");
  const std::string big(4 << 20, 'x');
  auto out = run_formatter_program("chatty", {}, big);
  ASSERT_EQ(out.kind, FormatterOutcome::Kind::Output);
  EXPECT_EQ(out.text.size(), big.size());
  // A program that reads nothing ends the writing quietly.
  EXPECT_EQ(run_formatter_program("early-exit", {}, big), FormatterOutcome::output(""));
}

// A process that still runs (a zombie has ended).
bool running(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Regression: a formatter program that did not end held the format command, and the window, for
// as long as it ran. Past its time it is killed with what it started, and the text stays.
TEST_F(FakePrograms, AProgramPastItsTimeIsEndedWithWhatItStarted) {
  const std::string pids = (dir_ / "pids").string();
  // The budget leaves a busy machine time to start the shell and its child before it runs out.
  program("hangs", "echo $$ > " + pids + "; sleep 60 & echo $! >> " + pids + "; wait");
  EXPECT_EQ(run_formatter_program("hangs", {}, "x", std::chrono::seconds(5)),
            FormatterOutcome::failed("this text takes too long to format (over 5 s); it is left unchanged"));
  std::ifstream in(pids);
  int seen = 0;
  // A killed process may take a moment to end on a busy machine.
  const auto ended = [](const std::string& pid) {
    for (int i = 0; i < 600 && running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !running(pid);
  };
  for (std::string pid; std::getline(in, pid); ++seen) EXPECT_TRUE(ended(pid)) << pid;
  EXPECT_EQ(seen, 2);
  program("quick", "cat");
  EXPECT_EQ(run_formatter_program("quick", {}, "x", std::chrono::seconds(60)), FormatterOutcome::output("x"));
}

TEST_F(FakePrograms, FormatDocumentCascade) {
  struct Case {
    const char* path;
    const char* text;
    const char* formatter;  // nullptr: the call fails with `result`
    const char* result;
    bool changed;
  } cases[] = {
      {"a.json", "[1,]", nullptr, "trailing comma at line 1 column 4", false},
      {"a.json", "[]\n", "json", "[]\n", false},
      {"a.md", "* x", "markdown", "- x\n", true},
      {"notes.yaml", "a: 1  \n\n", "tidy", "a: 1\n", true},
      {"page.html", "<p>\n", "tidy", "<p>\n", false},
      {"q.sql", "select 1", "tidy", "select 1\n", true},
      {"Makefile", "all: \n", "tidy", "all:\n", true},
      {"src\\ui\\App.ts", "let a  \n", "tidy", "let a\n", true},  // no prettier on PATH here
      {"x.py", "x=1", nullptr, "ruff: formatter exited non-zero", false},
      {"x.rs", "fn main(){}", nullptr, "rustfmt: cannot parse", false},
      {"x.go", "package a", "gofmt", "", true},
      {"x.go", "", "gofmt", "", false},
  };
  ::setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);
  program("ruff", "cat >/dev/null; exit 1");
  program("rustfmt", "cat >/dev/null; echo ' cannot parse ' >&2; exit 1");
  program("gofmt", "cat >/dev/null");
  for (const auto& c : cases) {
    auto r = format_document(c.path, c.text);
    if (!c.formatter) {
      ASSERT_FALSE(r) << c.path;
      EXPECT_EQ(r.error(), c.result);
      continue;
    }
    ASSERT_TRUE(r) << c.path << ": " << r.error();
    EXPECT_EQ(r->formatter, c.formatter) << c.path;
    EXPECT_EQ(r->text, c.result) << c.path;
    EXPECT_EQ(r->changed, c.changed) << c.path;
  }
}

TEST_F(FakePrograms, PrettierGetsTheLastPathComponent) {
  program("prettier", "printf '%s ' \"$@\"");
  for (const char* path : {"src/ui/App.tsx", "src\\ui\\App.tsx", "App.tsx"}) {
    auto r = format_document(path, "x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "--stdin-filepath App.tsx ") << path;
    EXPECT_EQ(r->formatter, "prettier");
  }
}

namespace zel::syntax {

// A failed expectation shows the outcome's kind and text, not its bytes.
void PrintTo(const FormatterOutcome& o, std::ostream* os) {
  static const char* const kinds[] = {"output", "not installed", "failed"};
  *os << kinds[static_cast<int>(o.kind)] << " \"" << o.text << "\"";
}

}  // namespace zel::syntax

namespace {

// The real programs start an interpreter or a toolchain proxy: prettier alone takes over 10 s on
// two busy cores. Their answers are checked under a limit only a hang reaches; the budget that
// ends a slow program has a test of its own above.
std::chrono::milliseconds real_program_limit() {
  const char* scale = std::getenv("ZEL_TIME_SCALE");
  return std::chrono::minutes(1) * std::max(1, scale ? std::atoi(scale) : 1);
}

// The real formatter programs, when this machine has them.
void expect_real(const char* program, std::vector<std::string> args, const char* in, const char* out) {
  auto r = run_formatter_program(program, args, in, real_program_limit());
  if (r.kind == FormatterOutcome::Kind::NotInstalled) {
    std::cout << program << " is not installed; skipped\n";
    return;
  }
  EXPECT_EQ(r, FormatterOutcome::output(out)) << program;
}

}  // namespace

TEST(RealFormatters, PrettierRustfmtGofmt) {
  const std::string modules = zel::test::source_dir() + "/third_party/node_modules/.bin";
  const char* path = std::getenv("PATH");
  const std::string old = path ? path : "";
  ::setenv("PATH", (modules + ":" + old).c_str(), 1);
  expect_real("prettier", {"--stdin-filepath", "App.ts"}, "let a = {b:1}", "let a = { b: 1 };\n");
  expect_real("rustfmt", {"--edition", "2021"}, "fn main(){let x=1;}", "fn main() {\n    let x = 1;\n}\n");
  expect_real("gofmt", {}, "package a\nfunc f(){}\n", "package a\n\nfunc f() {}\n");
  auto bad = run_formatter_program("gofmt", {}, "package", real_program_limit());
  if (bad.kind != FormatterOutcome::Kind::NotInstalled) {
    EXPECT_EQ(bad.kind, FormatterOutcome::Kind::Failed);
    EXPECT_NE(bad.text.find("expected 'IDENT'"), std::string::npos) << bad.text;
  }
  ::setenv("PATH", old.c_str(), 1);
}
