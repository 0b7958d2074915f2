#pragma once
// A reader of regular-expression patterns as the regex rules need them: the characters each
// atom stands for, character classes with their members, and the control characters written in
// the pattern. Offsets are byte offsets into the pattern text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::diag::regex {

struct Atom {
  // One UTF-16 code unit without the u or v flag (an astral character is two atoms then),
  // one code point with it.
  char32_t value = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  bool escaped = false;  // written as an escape such as \x41 or \u0041
};

struct CharClass {
  bool negated = false;
  std::size_t start = 0;  // at '['
  std::size_t end = 0;    // after ']'
  std::vector<Atom> members;  // literal members in order (range ends included)
  bool has_class_escape = false;  // \d, \w, \s, \p{...} and their negations
};

struct ControlChar {
  char32_t value = 0;
  std::string_view source;  // as written: "\x1f", "\u001F", "\u{1F}" or the raw character
  std::size_t start = 0;
};

struct Pattern {
  std::vector<CharClass> classes;
  std::vector<Atom> literals;  // each source character outside classes and escapes (syntax included)
  std::vector<ControlChar> controls;
  bool unicode = false;  // u or v flag
};

// Splits "/body/flags" into body and flags; nullopt when it is not a regex literal.
std::optional<std::pair<std::string_view, std::string_view>> split_literal(std::string_view literal);

// Reads a pattern; nullopt when it is not well formed (an unterminated class, a bad escape under
// the u flag).
std::optional<Pattern> parse(std::string_view pattern, std::string_view flags);

// Whether a pattern and its flags make a regex literal that every engine since ES2015 reads: no
// syntax error (a lone quantifier, an open group, a range out of order, a flag given twice), no
// later syntax (the s, d and v flags, lookbehind, named groups, property escapes), no line
// terminator. Doubtful forms count as not: the answer is used to decide whether a
// RegExp("...") call may become a literal, which is parsed with the file.
bool literal_pattern_reads_everywhere(std::string_view pattern, std::string_view flags);

// Whether a code point combines with the one before it to look like one character: combining
// marks, variation selectors, emoji modifiers, the zero-width joiner, regional indicators.
bool is_combining(char32_t cp);

}  // namespace zel::diag::regex
