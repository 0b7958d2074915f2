#pragma once
// Where a test or benchmark finds the checkout and the build folder. CMake gives both relative to
// the binary, so no absolute path enters the compile commands and the compiler cache serves every
// checkout alike.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zel::test {

inline std::string from_this_binary(const char* relative) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return std::filesystem::canonical(exe.parent_path() / relative).string();
}

inline std::string source_dir() { return from_this_binary(ZEL_TEST_TO_SOURCE); }
inline std::string binary_dir() { return from_this_binary(ZEL_TEST_TO_BINARY); }

/** The whole of a file's bytes; empty when it cannot be read. */
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zel::test
