/*
 * Turns Python source into tokens in one forward pass over the bytes. The scanner keeps a stack of
 * open brackets and a stack of indentation widths, which together decide whether a line break ends
 * a statement and whether leading blanks matter. Errors are recorded beside the tokens and
 * scanning goes on, so even broken input ends with the pending Dedent tokens and an EndMarker.
 * String scanning and replacement-field skipping work together so that quotes inside an f-string
 * field do not end the outer string.
 */
#include "python/tokenizer.h"

#include <algorithm>
#include <cctype>

#include "zel/utf8.h"

namespace zel::diag::py {

namespace {

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token without decoding it.
bool is_ident_start(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool is_ident_char(unsigned char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_newline(char c) { return c == '\n' || c == '\r'; }

// Length of the line terminator at i (0 when there is none).
std::size_t newline_len(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '\n') return 1;
  if (s[i] == '\r') return (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
  return 0;
}

// Length of a string prefix at i followed by a quote, or npos when none starts there.
std::size_t string_prefix_len(std::string_view s, std::size_t i) {
  // Setting bit 0x20 folds case, so `Rb'` gives 2. Zero means a bare quote and differs from npos:
  // in `bar` the scan stops at `a`, which is no quote, so npos comes back and the word is read as
  // a name.
  std::size_t j = i;
  while (j < s.size() && j - i < 3) {
    const char c = s[j] | 0x20;
    if (c != 'r' && c != 'b' && c != 'u' && c != 'f' && c != 't') break;
    ++j;
  }
  if (j < s.size() && (s[j] == '\'' || s[j] == '"')) return j - i;
  return std::string_view::npos;
}

// Longest operator at i: three characters, then two, then one (0 when none starts there).
std::size_t op_len(std::string_view s, std::size_t i) {
  const char a = s[i];
  const char b = i + 1 < s.size() ? s[i + 1] : '\0';
  const char c = i + 2 < s.size() ? s[i + 2] : '\0';
  // The longest match has to be tried first, or `**=` would split into `**` and `=`. Characters
  // past the end read as NUL, which matches no operator.
  if (c == '=' && a == b && (a == '*' || a == '/' || a == '>' || a == '<')) return 3;
  if (a == '.' && b == '.' && c == '.') return 3;
  if (b == '=' && std::string_view("!:=<>+-*/%&|^@").find(a) != std::string_view::npos) return 2;
  if ((a == '-' && b == '>') || (a == b && (a == '*' || a == '/' || a == '<' || a == '>'))) return 2;
  static constexpr std::string_view single = "+-*/%@&|^~<>()[]{},:;.=!";
  return single.find(a) != std::string_view::npos ? 1 : 0;
}

struct Scanner {
  Scanner(std::string_view text, const LineIndex& index) : s(text), lines(index) {}

  std::string_view s;
  const LineIndex& lines;
  TokenStream out;
  std::vector<std::pair<char, std::uint32_t>> brackets;
  // The bottom entry 0 is never popped, so `back()` is valid throughout.
  std::vector<std::uint32_t> indents{0};
  std::uint32_t cur_line = 0;
  bool line_has_code = false;  // the current logical line holds a token other than comments

  // The line only moves forward, so offsets must be asked for in non-decreasing order. In return,
  // finding the lines of all tokens costs one walk over the line table.
  std::uint32_t row(std::uint32_t offset) {
    while (cur_line + 1 < lines.line_count() && lines.line_start(cur_line + 1) <= offset) ++cur_line;
    return cur_line;
  }

  void emit(Tok kind, std::size_t start, std::size_t end) {
    Token t;
    t.kind = kind;
    t.start = static_cast<std::uint32_t>(start);
    t.end = static_cast<std::uint32_t>(end);
    t.line = row(t.start);
    // The last byte decides, so a line break belongs to the line it ends and not to the next one.
    // An empty token such as a Dedent ends on its starting line.
    t.end_line = end > start ? row(t.end - 1) : t.line;
    out.tokens.push_back(t);
    if (kind == Tok::Name || kind == Tok::Number || kind == Tok::String || kind == Tok::Op || kind == Tok::Error)
      line_has_code = true;
  }

  void error(std::size_t start, std::size_t end, std::string msg) {
    out.errors.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), std::move(msg)});
  }

  std::size_t scan_string(std::size_t i);
  void run();
};

// `start` must be at a quote or a prefix followed by one, or the first loop would run past the
// string. Returns the offset just after the literal, or where scanning gave up.
std::size_t Scanner::scan_string(std::size_t start) {
  std::size_t i = start;
  bool raw = false, fstr = false;
  while (s[i] != '\'' && s[i] != '"') {
    const char c = s[i] | 0x20;
    raw |= c == 'r';
    fstr |= c == 'f' || c == 't';
    ++i;
  }
  const char q = s[i];
  const bool triple = i + 2 < s.size() && s[i + 1] == q && s[i + 2] == q;
  i += triple ? 3 : 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\\') {
      const std::size_t nl = newline_len(s, i + 1);
      // A backslash takes the next character with it, or a whole line break: backslash plus CRLF
      // is three bytes. A backslash at the very end moves `i` past the size, which is why the end
      // is returned as `s.size()`.
      i += nl ? 1 + nl : 2;
      (void)raw;  // a raw string still cannot end at an escaped quote
    } else if (is_newline(c) && !triple) {
      // The line break is not consumed, so run() still sees it and can end the statement there.
      error(start, i, "missing closing quote in string literal");
      return i;
    } else if (fstr && c == '{') {
      // A doubled brace is literal text. A single one opens a field, which has to be skipped whole
      // because it may contain the outer quote character.
      if (i + 1 < s.size() && s[i + 1] == '{') i += 2;
      else i = detail::skip_fstring_field(s, i + 1);
    } else if (c == q && (!triple || (i + 2 < s.size() && s[i + 1] == q && s[i + 2] == q))) {
      return i + (triple ? 3 : 1);
    } else {
      ++i;
    }
  }
  error(start, s.size(), triple ? "unterminated triple-quoted string literal" : "missing closing quote in string literal");
  return s.size();
}

void Scanner::run() {
  std::size_t i = 0;
  bool at_bol = true, continued = false;
  const std::size_t n = s.size();
  while (i < n) {
    if (at_bol) {
      at_bol = false;
      // Inside brackets or after a backslash the leading blanks carry no meaning, so the
      // indentation stack is left alone.
      if (brackets.empty() && !continued) {
        std::size_t j = i;
        std::uint32_t col = 0;
        while (j < n && (s[j] == ' ' || s[j] == '\t' || s[j] == '\f')) {
          // A tab moves to the next multiple of 8, so column 3 becomes 8 and column 8 becomes 16;
          // a form feed starts again at 0. expand_indent uses the same arithmetic and has to stay
          // in step.
          col = s[j] == ' ' ? col + 1 : s[j] == '\t' ? (col / 8 + 1) * 8 : 0;
          ++j;
        }
        // Blank lines, comment lines and lines holding only a continuation leave the indentation
        // stack unchanged, however they are indented.
        if (j < n && s[j] != '#' && !is_newline(s[j]) && !(s[j] == '\\' && newline_len(s, j + 1))) {
          if (col > indents.back()) {
            indents.push_back(col);
            emit(Tok::Indent, i, j);
          } else {
            // One line can close several blocks: with widths 0, 4, 8 a line at column 0 emits two
            // Dedents. With widths 0, 4 a line at column 2 emits one and is then reported, as 2 is
            // not on the stack.
            while (col < indents.back()) {
              indents.pop_back();
              emit(Tok::Dedent, j, j);
            }
            if (col != indents.back()) error(i, j, "unindent does not match any outer indentation level");
          }
        }
        i = j;
        if (i >= n) break;
      }
      continued = false;
    }
    const char c = s[i];
    const auto uc = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t' || c == '\f') {
      ++i;
    } else if (is_newline(c)) {
      const std::size_t len = newline_len(s, i);
      // Newline ends a statement; Nl marks a blank line, a comment line or a break inside
      // brackets. The flag is cleared only outside brackets, since inside them the statement is
      // still going on.
      emit(brackets.empty() && line_has_code ? Tok::Newline : Tok::Nl, i, i + len);
      if (brackets.empty()) line_has_code = false;
      i += len;
      at_bol = true;
    } else if (c == '#') {
      std::size_t j = i;
      while (j < n && !is_newline(s[j])) ++j;
      emit(Tok::Comment, i, j);
      i = j;
    } else if (c == '\\') {
      if (const std::size_t nl = newline_len(s, i + 1)) {
        out.continuations.push_back({static_cast<std::uint32_t>(i), !brackets.empty()});
        i += 1 + nl;
        at_bol = true;
        continued = true;
        // With nothing after the backslash and its line break, the error spans both: `i` has
        // already moved past them, so its start is counted back.
        if (i >= n) error(i - 1 - nl, i, "unexpected end of file after line continuation");
      } else {
        error(i, i + 1, "unexpected character after line continuation character");
        emit(Tok::Error, i, i + 1);
        ++i;
      }
    } else if (is_ident_start(uc)) {
      // Prefixes are tested before names, or `rb"x"` would become the name `rb` followed by a
      // string.
      if (const std::size_t p = string_prefix_len(s, i); p != std::string_view::npos) {
        const std::size_t e = scan_string(i);
        emit(Tok::String, i, e);
        i = e;
      } else {
        std::size_t j = i + 1;
        while (j < n && is_ident_char(static_cast<unsigned char>(s[j]))) ++j;
        emit(Tok::Name, i, j);
        i = j;
      }
    } else if (c == '\'' || c == '"') {
      const std::size_t e = scan_string(i);
      emit(Tok::String, i, e);
      i = e;
    } else if (is_digit(c) || (c == '.' && i + 1 < n && is_digit(s[i + 1]))) {
      std::size_t j = i + 1;
      // In a hex literal `e` is a digit, not an exponent: `0xe+1` gives three tokens, while `1e-5`
      // stays one.
      const bool hex = c == '0' && j < n && (s[j] | 0x20) == 'x';
      // Takes letters, digits, underscores and dots without checking the number's form, so
      // `1_000`, `0b10` and `1.5j` are single tokens.
      while (j < n) {
        const char d = s[j];
        if (is_ident_char(static_cast<unsigned char>(d)) || d == '.') {
          ++j;
        } else if ((d == '+' || d == '-') && !hex && (s[j - 1] | 0x20) == 'e') {
          ++j;
        } else {
          break;
        }
      }
      emit(Tok::Number, i, j);
      i = j;
    } else if (const std::size_t len = op_len(s, i)) {
      if (c == '(' || c == '[' || c == '{') {
        brackets.emplace_back(c, static_cast<std::uint32_t>(i));
      } else if (c == ')' || c == ']' || c == '}') {
        const char open = c == ')' ? '(' : c == ']' ? '[' : '{';
        if (brackets.empty()) {
          error(i, i + 1, std::string("unmatched '") + c + "'");
        } else {
          // A bracket of the wrong kind is reported but still closes the open one. Logical lines
          // count depth without regard to kind, so popping here keeps the two in agreement.
          if (brackets.back().first != open)
            error(i, i + 1, std::string("closing parenthesis '") + c + "' does not match opening parenthesis '" + brackets.back().first + "'");
          brackets.pop_back();
        }
      }
      emit(Tok::Op, i, i + len);
      i += len;
    } else {
      const std::size_t clen = utf8::seq_len(uc);
      error(i, std::min(n, i + clen), "invalid character in source");
      emit(Tok::Error, i, std::min(n, i + clen));
      i += clen;
    }
  }
  // A last statement without a line break, or one with a bracket still open, gets an empty Newline
  // so that its logical line is closed.
  if (line_has_code) emit(Tok::Newline, n, n);
  for (const auto& [ch, at] : brackets) error(at, at + 1, std::string("'") + ch + "' was never closed");
  while (indents.size() > 1) {
    indents.pop_back();
    emit(Tok::Dedent, n, n);
  }
  emit(Tok::EndMarker, n, n);
}

}  // namespace

namespace detail {

// `i` is the offset just after the opening brace, and the result is just after the matching one.
// In `{ {1: 2}[1] }` the inner braces raise and lower the depth, so only the last brace is met at
// depth 0. Input that ends first gives an offset at or slightly past the end.
std::size_t skip_fstring_field(std::string_view s, std::size_t i) {
  int depth = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == '}') {
      if (depth == 0) return i + 1;
      --depth;
    } else if (c == '\'' || c == '"' || (std::isalpha(static_cast<unsigned char>(c)) && string_prefix_len(s, i) != std::string_view::npos && (i == 0 || !is_ident_char(static_cast<unsigned char>(s[i - 1]))))) {
      // A nested string literal; its quotes may be the outer string's own (allowed since 3.12).
      std::size_t j = i;
      while (s[j] != '\'' && s[j] != '"') ++j;
      const char q = s[j];
      const bool triple = j + 2 < s.size() && s[j + 1] == q && s[j + 2] == q;
      j += triple ? 3 : 1;
      while (j < s.size()) {
        // Skips the escaped character so that an escaped quote does not close the nested string.
        if (s[j] == '\\') { j += 2; continue; }
        if (s[j] == q && (!triple || (j + 2 < s.size() && s[j + 1] == q && s[j + 2] == q))) { j += triple ? 3 : 1; break; }
        if (!triple && is_newline(s[j])) break;
        if (s[j] == '{' && j + 1 < s.size() && s[j + 1] != '{') { j = skip_fstring_field(s, j + 1); continue; }
        ++j;
      }
      i = j;
      continue;
    } else if (is_newline(c)) {
      // A line break ends a replacement field of a one-line string; the caller sees the break.
      return i;
    }
    ++i;
  }
  return i;
}

}  // namespace detail

TokenStream tokenize(std::string_view text, const LineIndex& lines) {
  Scanner sc{text, lines};
  // Reserves room for about one token per four bytes to avoid repeated growth; a wrong guess costs
  // only memory or a reallocation.
  sc.out.tokens.reserve(text.size() / 4 + 8);
  sc.run();
  // The explicit move is needed because a member of a local object is not moved on return by
  // itself.
  return std::move(sc.out);
}

// Gives the width of the leading blanks in columns, so two spaces and a tab measure 8, the same as
// a tab alone.
std::uint32_t expand_indent(std::string_view line) {
  std::uint32_t col = 0;
  for (char c : line) {
    if (c == ' ') ++col;
    else if (c == '\t') col = (col / 8 + 1) * 8;
    else if (c == '\f') col = 0;
    else break;
  }
  return col;
}

bool is_keyword(std::string_view w) {
  // Candidates by first letter: most names start with a letter no keyword has, or differ early.
  static constexpr std::string_view kw[] = {
      "False", "None", "True", "and", "as", "assert", "async", "await", "break", "class", "continue", "def", "del",
      "elif", "else", "except", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda",
      "nonlocal", "not", "or", "pass", "raise", "return", "try", "while", "with", "yield"};
  // The shortest keywords have two letters and the longest, such as `continue`, eight. This also
  // turns away an empty word before `w[0]` is read. `match` and `case` are absent from the list
  // because they may be ordinary names.
  if (w.size() < 2 || w.size() > 8) return false;
  for (std::string_view k : kw)
    if (k[0] == w[0] && k.size() == w.size() && k == w) return true;
  return false;
}

}  // namespace zel::diag::py
