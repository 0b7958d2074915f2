#pragma once
// The checkout's own files, for tests that hold the backend and the page to one list.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#if __has_include("test_paths.h")
#include "test_paths.h"
#endif

namespace zelvora::testing {

inline std::filesystem::path source_root() {
#if __has_include("test_paths.h")
  return zel::test::source_dir();
#else
  return ZEL_SOURCE_DIR;
#endif
}

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zelvora::testing
