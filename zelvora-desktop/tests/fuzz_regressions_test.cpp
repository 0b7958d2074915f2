// Every input that once made the fuzz target fail, run again by name. The files are in the fuzz
// target's input form (tools/fuzz_input.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "../tools/fuzz_input.h"
#include "test_paths.h"

namespace {

const std::filesystem::path kFolder = std::filesystem::path(zel::test::source_dir()) / "zelvora-desktop/tests/fuzz_regressions";

std::vector<std::string> kept_inputs() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kFolder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_kept(const std::string& name) {
  std::ifstream in(kFolder / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, RunsToItsEnd) {
  const std::string bytes = read_kept(GetParam());
  ASSERT_FALSE(bytes.empty());
  zelvora::fuzz::run_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A kept input picks its command, file name or conversion by index into lists read off the tables:
// a row added amid one would silently make it replay another call. Write such an input again with
// the helpers in tools/fuzz_input.h; a newly kept input gets its line here.
TEST(FuzzRegressions, EachKeptInputPicksWhatItWasKeptFor) {
  const std::map<std::string, std::string_view> kept_for = {
      {"go-comment-openers-runaway-recovery", "f.go"},
      {"markdown-255-block-quotes", "f.md"},
      {"markdown-list-nested-255-levels", "f.md"},
      {"toml-dotted-key-10000-parts", "toml>json"},
      {"toml-header-10000-parts", "toml>yaml"},
  };
  for (const std::string& name : kept_inputs()) {
    const auto it = kept_for.find(name);
    if (it == kept_for.end()) {
      ADD_FAILURE() << name << ": say here what it picks";
      continue;
    }
    EXPECT_EQ(zelvora::fuzz::picked(read_kept(name)), it->second) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegression, ::testing::ValuesIn(kept_inputs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                           return name;
                         });

}  // namespace
