// Regression: external scanners whose saved state outgrew the runtime's 1024-byte buffer wrote
// into the parser's own fields and crashed the program on small documents.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "zel/syntax/highlight.h"
#include "zel/syntax/syntax_errors.h"

namespace zel::syntax {
namespace {

std::string lines(int n, const std::function<std::string(int)>& line) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line(i);
  return out;
}

TEST(ScannerState, DeepNestingDoesNotOverrunTheParser) {
  struct Case {
    const char* what;
    Language language;
    std::string text;
  };
  const Case cases[] = {
      {"255 block quotes on one line", Language::Markdown, std::string(255, '>')},
      {"a list nested 255 levels", Language::Markdown,
       lines(255, [](int i) { return std::string(2 * i, ' ') + "- a\n"; })},
      {"a mapping nested 254 levels", Language::Yaml,
       lines(254, [](int i) { return std::string(i, ' ') + "a:\n"; }) + std::string(254, ' ') + "x\n"},
      {"an open string after 511 indents", Language::Python,
       lines(511, [](int i) { return std::string(i, ' ') + "if 1:\n"; }) + std::string(511, ' ') + "\"\"\"\n"},
  };
  for (const Case& c : cases) {
    auto spans = highlight_text(c.language, c.text);
    ASSERT_TRUE(spans) << c.what;
    EXPECT_FALSE(spans->front().empty()) << c.what;
    (void)syntax_errors_of_text(c.language, c.text);
  }
}

}  // namespace
}  // namespace zel::syntax
