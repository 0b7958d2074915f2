#pragma once
// Escape walk over one string token; kept in a header so the rules can pass a lambda.

namespace zel::diag::py {

namespace detail {
// Skips a replacement field of an f-string starting after its '{'; returns the offset after '}'.
std::size_t skip_fstring_field(std::string_view s, std::size_t i);
}  // namespace detail

template <class F>
void for_each_escape(std::string_view tok, F&& f) {
  std::size_t i = 0;
  bool raw = false, fstr = false;
  while (i < tok.size() && tok[i] != '\'' && tok[i] != '"') {
    const char c = tok[i] | 0x20;
    if (c == 'r') raw = true;
    if (c == 'f' || c == 't') fstr = true;
    ++i;
  }
  if (raw || i >= tok.size()) return;
  const char q = tok[i];
  const bool triple = tok.size() >= i + 6 && tok[i + 1] == q && tok[i + 2] == q;
  const std::size_t body_end = tok.size() - (triple ? 3 : 1);
  i += triple ? 3 : 1;
  while (i < body_end) {
    const char c = tok[i];
    if (c == '\\' && i + 1 < tok.size()) {
      f(i, tok[i + 1]);
      i += 2;
    } else if (fstr && c == '{') {
      if (i + 1 < tok.size() && tok[i + 1] == '{') i += 2;
      else i = detail::skip_fstring_field(tok, i + 1);
    } else {
      ++i;
    }
  }
}

}  // namespace zel::diag::py
