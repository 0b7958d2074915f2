#pragma once
// Python tokens with byte ranges and physical rows, as the style rules need them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "python/line_index.h"

namespace zel::diag::py {

enum class Tok : std::uint8_t { Name, Number, String, Op, Comment, Newline, Nl, Indent, Dedent, EndMarker, Error };

struct Token {
  Tok kind = Tok::Error;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t line = 0;      // 0-based row of start
  std::uint32_t end_line = 0;  // 0-based row of the last byte
};

// A backslash that joins a physical line to the next.
struct Continuation {
  std::uint32_t offset = 0;
  bool in_brackets = false;
};

struct TokenError {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string message;
};

struct TokenStream {
  std::vector<Token> tokens;
  std::vector<Continuation> continuations;
  std::vector<TokenError> errors;
};

TokenStream tokenize(std::string_view text, const LineIndex& lines);

// Width of leading white space with tabs to the next multiple of 8.
std::uint32_t expand_indent(std::string_view line);

bool is_keyword(std::string_view word);

// Calls f(offset of the backslash, escaped char) for every backslash escape in the literal parts of
// a string token (replacement fields of f-strings skipped); nothing for raw strings.
template <class F>
void for_each_escape(std::string_view tok, F&& f);

}  // namespace zel::diag::py

#include "python/string_escapes.inl"
