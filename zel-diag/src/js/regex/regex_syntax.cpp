#include <cctype>
#include <string>
#include <vector>

#include "js/regex/regex_literal.h"

namespace zel::diag::regex {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// `{n}`, `{n,}` or `{n,m}` at i: its length, 0 when the text there is no quantifier; out of order
// counts as a quantifier that does not read.
std::size_t braced_quantifier(std::string_view p, std::size_t i, bool& in_order) {
  std::size_t j = i + 1, a = j;
  while (j < p.size() && digit(p[j])) ++j;
  if (j == a) return 0;
  const std::string_view low = p.substr(a, j - a);
  std::string_view high;
  if (j < p.size() && p[j] == ',') {
    const std::size_t b = ++j;
    while (j < p.size() && digit(p[j])) ++j;
    high = p.substr(b, j - b);
  }
  if (j >= p.size() || p[j] != '}') return 0;
  auto number = [](std::string_view d) {
    while (d.size() > 1 && d[0] == '0') d.remove_prefix(1);
    return d;
  };
  const std::string_view lo = number(low), hi = number(high);
  in_order = high.empty() || lo.size() < hi.size() || (lo.size() == hi.size() && lo <= hi);
  return j + 1 - i;
}

bool hex(char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of the escape at i (at its backslash) under the u flag, which admits only the escapes
// it defines; 0 when it is none of them.
std::size_t unicode_escape(std::string_view p, std::size_t i, bool in_class) {
  if (i + 1 >= p.size()) return 0;
  const char e = p[i + 1];
  if (std::string_view("^$\\.*+?()[]{}|/fnrtvdDsSwW").find(e) != std::string_view::npos) return 2;
  if (e == 'b') return 2;
  if (e == 'B' || e == '-') return in_class == (e == '-') ? 2 : 0;
  if (e == '0') return i + 2 < p.size() && digit(p[i + 2]) ? 0 : 2;
  if (e == 'c') return i + 2 < p.size() && std::isalpha(static_cast<unsigned char>(p[i + 2])) ? 3 : 0;
  if (e == 'x') return i + 3 < p.size() && hex(p[i + 2]) && hex(p[i + 3]) ? 4 : 0;
  if (e != 'u') return 0;
  if (i + 2 < p.size() && p[i + 2] == '{') {
    std::size_t j = i + 3;
    while (j < p.size() && hex(p[j]) && j - i - 3 < 6) ++j;
    if (j == i + 3 || j >= p.size() || p[j] != '}') return 0;
    return std::stoul(std::string(p.substr(i + 3, j - i - 3)), nullptr, 16) <= 0x10FFFF ? j + 1 - i : 0;
  }
  for (std::size_t k = 2; k < 6; ++k)
    if (i + k >= p.size() || !hex(p[i + k])) return 0;
  return 6;
}

// One member of a class at i: its length and, for a plain ASCII character, the character.
std::size_t class_member(std::string_view p, std::size_t i, bool unicode, int& ascii) {
  ascii = -1;
  if (p[i] == '\\') return unicode ? unicode_escape(p, i, true) : i + 1 < p.size() ? 2 : 0;
  const auto c = static_cast<unsigned char>(p[i]);
  if (c < 0x80) {
    ascii = c;
    return 1;
  }
  std::size_t n = 1;
  while (i + n < p.size() && (static_cast<unsigned char>(p[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// The class at i (at '['): the index after its ']', or 0 when it does not read.
std::size_t read_class(std::string_view p, std::size_t i, bool unicode) {
  std::size_t j = i + 1;
  if (j < p.size() && p[j] == '^') ++j;
  int prev = -2;  // -2: no member yet; -1: a member that is no plain ASCII character
  while (j < p.size() && p[j] != ']') {
    int ascii = -1;
    std::size_t n = class_member(p, j, unicode, ascii);
    if (n == 0) return 0;
    if (p[j] == '-' && prev != -2 && j + 1 < p.size() && p[j + 1] != ']') {
      int high = -1;
      const std::size_t m = class_member(p, j + 1, unicode, high);
      if (m == 0 || prev < 0 || high < 0 || high < prev) return 0;  // only plain ranges in order
      j += 1 + m;
      prev = -2;
      continue;
    }
    prev = ascii;
    j += n;
  }
  return j < p.size() ? j + 1 : 0;
}

}  // namespace

bool literal_pattern_reads_everywhere(std::string_view pattern, std::string_view flags) {
  std::string seen;
  for (char f : flags) {
    if (std::string_view("gimuy").find(f) == std::string_view::npos || seen.find(f) != std::string::npos) return false;
    seen += f;
  }
  const bool unicode = seen.find('u') != std::string::npos;
  const std::string_view p = pattern;
  if (!p.empty() && p[0] == '*') return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\n' || p[i] == '\r') return false;
    if (p.compare(i, 3, "\xE2\x80\xA8") == 0 || p.compare(i, 3, "\xE2\x80\xA9") == 0) return false;
  }
  enum class Last { Nothing, Atom, Quantifier, Lazy };
  Last last = Last::Nothing;
  std::vector<bool> groups;  // true: a lookahead, which cannot be quantified under u
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\\') {
      if (i + 1 >= p.size()) return false;
      const char e = p[i + 1];
      if (e == 'k') return false;  // named back-reference
      const std::size_t n = unicode ? unicode_escape(p, i, false) : 2;
      if (n == 0) return false;
      last = e == 'b' || e == 'B' ? Last::Nothing : Last::Atom;
      i += n;
      continue;
    }
    if (c == '[') {
      const std::size_t end = read_class(p, i, unicode);
      if (end == 0) return false;
      i = end;
      last = Last::Atom;
      continue;
    }
    if (c == '(') {
      if (p.compare(i, 3, "(?:") == 0) {
        groups.push_back(false);
        i += 3;
      } else if (p.compare(i, 3, "(?=") == 0 || p.compare(i, 3, "(?!") == 0) {
        groups.push_back(true);
        i += 3;
      } else if (i + 1 < p.size() && p[i + 1] == '?') {
        return false;  // lookbehind, named groups, modifiers
      } else {
        groups.push_back(false);
        ++i;
      }
      last = Last::Nothing;
      continue;
    }
    if (c == ')') {
      if (groups.empty()) return false;
      const bool lookahead = groups.back();
      groups.pop_back();
      last = lookahead ? Last::Nothing : Last::Atom;
      ++i;
      continue;
    }
    if (c == '*' || c == '+' || c == '?') {
      if (c == '?' && last == Last::Quantifier) last = Last::Lazy;
      else if (last != Last::Atom) return false;
      else last = Last::Quantifier;
      ++i;
      continue;
    }
    if (c == '{') {
      bool in_order = true;
      if (const std::size_t n = braced_quantifier(p, i, in_order)) {
        if (last != Last::Atom || !in_order) return false;
        last = Last::Quantifier;
        i += n;
        continue;
      }
      if (unicode) return false;
      last = Last::Atom;
      ++i;
      continue;
    }
    if ((c == '}' || c == ']') && unicode) return false;
    last = c == '|' || c == '^' || c == '$' ? Last::Nothing : Last::Atom;
    ++i;
    while (i < p.size() && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
  }
  if (!groups.empty()) return false;
  return !unicode || parse(pattern, flags).has_value();
}

}  // namespace zel::diag::regex
