// libFuzzer target over the dispatcher; the input forms are in fuzz_input.h.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_input.h"
#include "zel/syntax/budget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Settings go to an empty home of our own, and no external tool or formatter is found.
  char tmpl[] = "/tmp/zelvora-fuzz-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  std::filesystem::create_directory(dir + "/bin");
  ::setenv("HOME", dir.c_str(), 1);
  ::setenv("PATH", (dir + "/bin").c_str(), 1);
  // Runaway parses end sooner, so the fuzzer keeps its pace.
  zel::syntax::SyntaxBudget::set_time_limit(std::chrono::milliseconds(200));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelvora::fuzz::run_input(data, size);
  return 0;
}
