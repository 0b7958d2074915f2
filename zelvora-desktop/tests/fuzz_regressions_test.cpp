// Every input that once made the fuzz target fail, run again by name. The files are in the fuzz
// target's input form (tools/fuzz_input.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, RunsToItsEnd) {
  std::ifstream in(kFolder / GetParam(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(bytes.empty());
  zelvora::fuzz::run_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegression, ::testing::ValuesIn(kept_inputs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                           return name;
                         });

}  // namespace
