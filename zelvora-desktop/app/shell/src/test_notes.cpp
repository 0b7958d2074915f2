/*
 * Appends a line to the file named by ZELVORA_TEST_LOG when ZELVORA_AUTOMATION is "1"; a file that
 * cannot be opened drops the line silently.
 */
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "zelvora/shell/platform.h"

namespace zelvora::shell {

void note_for_tests(const std::string& line) {
  const char* a = std::getenv("ZELVORA_AUTOMATION");
  const char* log = std::getenv("ZELVORA_TEST_LOG");
  if (!a || std::string_view(a) != "1" || !log || !*log) return;
  if (std::FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace zelvora::shell
