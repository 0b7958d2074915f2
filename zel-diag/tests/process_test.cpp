#include "zel/diag/process.h"

#include <gtest/gtest.h>

#include <thread>

namespace zel::diag {
namespace {

std::optional<ToolOutput> sh(const std::string& script, std::string_view input) {
  return run_stdin_tool("sh", {"-c", script}, input);
}

TEST(RunProcess, StreamsAndStatus) {
  EXPECT_EQ(run_stdin_tool("zelvora-no-such-program", {}, "x"), std::nullopt);

  // Exit status is ignored; both streams are kept apart.
  auto r = sh("echo out; echo err >&2; exit 3", "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "out\n");
  EXPECT_EQ(r->err, "err\n");

  r = sh("printf 'a\\377b'", "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "a\xEF\xBF\xBD" "b");

  // With no input the child reads the null device and ends.
  auto none = run_process({"cat", {}, std::nullopt, {}, {}});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->out, "");
}

// Far more than a pipe holds, echoed on both streams: writing everything before reading would stall.
TEST(RunProcess, PumpsInputAndBothOutputsTogether) {
  std::string big(3 << 20, 'x');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = '\n';
  auto r = sh("tee /dev/stderr", big);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out.size(), big.size());
  EXPECT_EQ(r->err.size(), big.size());
  EXPECT_TRUE(r->out == big && r->err == big);
}

TEST(RunProcess, ChildThatExitsBeforeReadingIsNoResultNotACrash) {
  const std::string big(4 << 20, 'y');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sh("exit 0", big), std::nullopt);
  // A child that closes its input and lingers is not waited for.
  EXPECT_EQ(sh("exec 0<&-; sleep 3", big), std::nullopt);
  // The process still runs tools afterwards.
  auto r = sh("cat", "still here");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "still here");
}

TEST(RunProcess, ConcurrentRunsSeeOnlyTheirOwnPipes) {
  constexpr int kRuns = 12;
  std::vector<std::optional<ToolOutput>> results(kRuns);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i)
    threads.emplace_back([&, i] { results[i] = sh("cat; sleep 0.05", "run " + std::to_string(i)); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kRuns; ++i) {
    ASSERT_TRUE(results[i]) << i;
    EXPECT_EQ(results[i]->out, "run " + std::to_string(i));
  }
}

TEST(RunProcess, EnvironmentAndFolder) {
  setenv("ZEL_TEST_KEEP", "kept", 1);
  setenv("ZEL_TEST_SET", "old", 1);
  auto r = run_process({"sh", {"-c", "echo $ZEL_TEST_KEEP $ZEL_TEST_SET; pwd"}, std::nullopt, "/", {{"ZEL_TEST_SET", "new"}}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "kept new\n/\n");
}

}  // namespace
}  // namespace zel::diag
