#pragma once
// A buffer prepared once for every rule: physical lines, tokens and logical lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/line_index.h"
#include "python/tokenizer.h"

namespace zel::diag::py {

// Tokens of one logical line (a statement, or a comment on a line of its own), from its first token
// through its NEWLINE or NL token; INDENT and DEDENT tokens are left out.
struct LogicalLine {
  std::uint32_t first = 0;  // token index
  std::uint32_t last = 0;   // one past the line's last token
  std::uint32_t start_line = 0;
  std::uint32_t end_line = 0;
  std::uint32_t indent_level = 0;  // expanded indent of the first physical line
  std::uint32_t blank_lines = 0;   // blank lines right before it
  bool has_code = false;           // false for a comment on a line of its own
};

struct Source {
  explicit Source(std::string_view text);

  std::string_view text;
  LineIndex lines;
  TokenStream stream;
  std::vector<LogicalLine> logical;
  std::string newline;  // the buffer's first line terminator, LF when it has none

  const Token& tok(std::uint32_t i) const { return stream.tokens[i]; }
  std::string_view str(const Token& t) const { return text.substr(t.start, t.end - t.start); }
  std::string_view str(std::uint32_t i) const { return str(stream.tokens[i]); }
  // Whether the token is the operator or name spelled exactly so.
  bool is(std::uint32_t i, std::string_view spelled) const;
};

// Whether a token is one that a statement is made of (not comment, line end, indentation or end).
inline bool is_code(Tok k) { return k == Tok::Name || k == Tok::Number || k == Tok::String || k == Tok::Op || k == Tok::Error; }

}  // namespace zel::diag::py

namespace zel::diag::py {

// The ':' that ends the header of a compound statement (if, def, class, ...) on this logical line,
// when the line starts one; not a lambda's, a slice's or a dict's colon.
std::optional<std::uint32_t> block_colon(const Source& src, const LogicalLine& ll);

// Index of the first code token of the line (the line's `last` when it has none).
std::uint32_t first_code(const Source& src, const LogicalLine& ll);

}  // namespace zel::diag::py
