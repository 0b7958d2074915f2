// The clean-up used where no formatter applies.
#include "zel/syntax/format.h"
#include "zel/unicode.h"
#include "zel/utf8.h"

namespace zel::syntax {

namespace {

// Byte length of `line` without its trailing Unicode white space.
std::size_t trimmed_end(std::string_view line) {
  std::size_t end = 0, i = 0;
  while (i < line.size()) {
    const char32_t c = utf8::next(line, i);
    if (!unicode::is_white_space(c)) end = i;
  }
  return end;
}

}  // namespace

std::string tidy_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    out.append(piece.substr(0, trimmed_end(piece)));
    out.push_back('\n');
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  return out;
}

}  // namespace zel::syntax
