/*
 * Sends lint and style commands through the dispatcher and checks the exact reply text, and for
 * some calls how many blocking jobs they started. Paths outside a command's languages must answer
 * null with no job, while the served ones counted here take exactly one. The style test swaps the
 * process's PATH for its duration, so it has to restore it before later tests run.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "dispatch_helpers.h"
#include "zel/json.h"
#include "zelvora/runtime.h"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using testing::call;

// Quoting both values keeps backslashes in Windows paths and newlines in the text valid inside the
// JSON payload.
std::string args(const std::string& path, const std::string& text) {
  return "{\"path\":" + zel::json::quote(path) + ",\"text\":" + zel::json::quote(text) + "}";
}

// How many blocking jobs a call started, read from the run time's job numbers.
std::uint64_t jobs_started_by(const std::function<void()>& fn) {
  const std::uint64_t before = rt::next_job_id();
  fn();
  // Reading the counter uses up a number itself, hence the extra 1: if before is 7 and one job
  // takes 8, this read gives 9, and 9 - 7 - 1 = 1. A job started meanwhile by another thread would
  // be counted too.
  return rt::next_job_id() - before - 1;
}

TEST(LintJobs, LanguagesOutsideACommandReplyNullWithoutAJob) {
  struct Case {
    const char* command;
    const char* path;
  };
  const Case cases[] = {
      {"fix_lints", "notes.txt"},   {"fix_lints", "a.json"},        {"fix_lints", "index.html"},
      {"fix_lints", "Main.java"},   {"fix_lints", "noextension"},   {"ext_diagnostics", "a.ts"},
      {"ext_diagnostics", "a.jsx"}, {"ext_diagnostics", "a.json"},  {"ext_diagnostics", "a.yaml"},
      {"style_diags", "a.py"},      {"style_diags", "a.yaml"},      {"style_diags", "a.txt"},
  };
  for (const auto& c : cases) {
    std::string reply;
    EXPECT_EQ(jobs_started_by([&] { reply = call(c.command, args(c.path, "x = 1\n")); }), 0u)
        << c.command << " " << c.path;
    EXPECT_EQ(reply, "OK null") << c.command << " " << c.path;
  }
}

TEST(LintJobs, ServedLanguagesRunOneJob) {
  std::string reply;
  EXPECT_EQ(jobs_started_by([&] { reply = call("ext_diagnostics", args("a.py", "x = 1\n")); }), 1u);
  EXPECT_TRUE(reply.starts_with("OK [")) << reply;  // Python always gives a list
  EXPECT_EQ(jobs_started_by([&] { reply = call("fix_lints", args("a.py", "x = 1\n")); }), 1u);
  EXPECT_TRUE(reply.starts_with("OK {\"text\":")) << reply;
  EXPECT_EQ(jobs_started_by([&] { reply = call("style_diags", args("C:\\w\\a.json", "{\n  \"a\": 1\n}\n")); }), 1u);
  EXPECT_EQ(reply, "OK []");
  EXPECT_EQ(call("style_diags", args("a.json", "{\"a\": ")), "OK null");
}

// A stand-in prettier prints the name it was told; the buffer equal to that name gives no finding.
TEST(LintJobs, StyleJobGetsTheLastPathComponent) {
  // mkdtemp replaces the X's in place, so templ holds the real folder name afterwards.
  std::string templ = (fs::temp_directory_path() / "zelvora-lintjobs-XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  const fs::path bin = templ;
  std::ofstream(bin / "prettier") << "#!/bin/sh\necho \"$2\"\n";
  fs::permissions(bin / "prettier", fs::perms::owner_all);
  const std::string saved = getenv("PATH");
  setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
  const std::pair<const char*, const char*> cases[] = {
      {"src/ui/site.css", "site.css"}, {"C:\\work\\x.css", "x.css"}, {"untitled-2.css", "untitled-2.css"}};
  for (const auto& [path, name] : cases) {
    EXPECT_EQ(call("style_diags", args(path, name)), "OK []") << path;
    // A differing buffer must not give the empty list, which shows that the script's output is
    // really compared.
    EXPECT_NE(call("style_diags", args(path, "other")), "OK []") << path;
  }
  setenv("PATH", saved.c_str(), 1);
  fs::remove_all(bin);
}

TEST(LintJobs, RustFixThroughTheDispatcher) {
  if (system("command -v rustc >/dev/null 2>&1") != 0) GTEST_SKIP() << "rustc not installed";
  EXPECT_EQ(call("fix_lints", args("a.rs", "pub fn f() -> i32 {\n    let mut x = 5;\n    x\n}\n")),
            R"(OK {"text":"pub fn f() -> i32 {\n    let x = 5;\n    x\n}\n","applied":1,"syntaxErrorLine":null})");
  // Fails if the fix run replaced the null device with an ordinary file.
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
}  // namespace zelvora
