// Writes the page's copy of the language table to the file named by its argument; a file that
// already holds the text is left alone, so the page is not rebuilt for nothing.
#include <cstdio>
#include <string>

#include "zel/fs.h"
#include "zelvora/page_languages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zel-language-module OUTPUT.ts\n");
    return 2;
  }
  const std::string text = zelvora::page_language_module();
  const auto old = zel::fs::read_regular_file(argv[1]);
  if (old && *old == text) return 0;
  const auto written = zel::fs::write_file_replacing(argv[1], text);
  if (!written) {
    std::fprintf(stderr, "zel-language-module: %s: %s\n", argv[1], written.error().c_str());
    return 1;
  }
  return 0;
}
