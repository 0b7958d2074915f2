// The engine's switches as the Qt window hands them on.
#include <gtest/gtest.h>

#include "zelvora/shell/engine_switches.h"

namespace zelvora::shell {
namespace {

using Parts = std::vector<std::string>;

TEST(EngineSwitches, SplitAsTheEngineSplits) {
  struct Case {
    const char* given;
    Parts parts;
  } cases[] = {
      {"--a  --b", {"--a", "--b"}},
      {"--user-agent=\"a b\" --lang=en", {"--user-agent=a b", "--lang=en"}},
      {"--remote-debuggin\"\"g-port=9332", {"--remote-debugging-port=9332"}},
      {"\"--a b\"c", {"--a bc"}},
      // An open quote runs to the end; a tab is no separator.
      {"--a \"--b c", {"--a", "--b c"}},
      {"--a\t--b", {"--a\t--b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_engine_switches(c.given), c.parts) << c.given;
}

// Regression: `--remote-debuggin""g-port=9332` opened the DevTools port without the automation
// switch, since the quotes were judged before the engine dropped them.
TEST(EngineSwitches, DebuggingSwitchesAreDroppedHoweverTheyAreSpelt) {
  struct Case {
    const char* given;
    Parts kept;
  } cases[] = {
      {"--remote-debugging-port=9332", {}},
      {"--remote-debuggin\"\"g-port=9332", {}},
      {"\"--remote-debugging-port=9332\"", {}},
      {"--remote-\"debugging\"-port=9332 --lang=en", {"--lang=en"}},
      {"--Remote-Debugging-Port=9332", {}},
      {"-remote-debugging-port=9332", {}},
      {"--remote-debugging-pipe", {}},
      {"--x --remote-debugging-port=1 --remote-debugging-port=2", {"--x"}},
      {"--auto-open-dev\"tools\"-for-tabs --dev\"\"tools-flags=x", {}},
      {"--a \"--remote-debugging-port=1", {"--a"}},
      {"--user-agent=\"a b\" --lang=en", {"--user-agent=a b", "--lang=en"}},
  };
  for (const auto& c : cases) {
    const std::string out = engine_switches(c.given, false);
    EXPECT_EQ(split_engine_switches(out), c.kept) << c.given << " gave " << out;
  }
  // The test driver keeps them, as the engine will read them.
  EXPECT_EQ(engine_switches("--remote-debuggin\"\"g-port=9332 --user-agent=\"a b\"", true),
            "--remote-debugging-port=9332 \"--user-agent=a b\"");
}

}  // namespace
}  // namespace zelvora::shell
