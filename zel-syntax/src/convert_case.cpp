// Case styles and the word splitting they share.
#include <unicode/uchar.h>

#include "convert_ops.h"
#include "zel/unicode.h"

namespace zel::syntax {

namespace {

bool is_upper(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE); }
bool is_lower(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE); }

std::string join(const std::vector<std::string>& words, std::string_view sep) {
  std::string out;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k) out.append(sep);
    out.append(words[k]);
  }
  return out;
}

}  // namespace

// Words end at white space, '-' and '_', and before a capital that follows a lower-case letter or
// an ASCII digit. A run of capitals stays whole: "parseHTTPResponse" gives "parse" and
// "HTTPResponse".
std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  char32_t prev = 0;  // last character of `current`
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = utf8::next(text, i);
    if (unicode::is_white_space(c) || c == '-' || c == '_') {
      // The empty check keeps repeated or leading separators from producing empty words. The clear
      // is needed because a moved-from string has unspecified content.
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
      continue;
    }
    // After a separator prev still holds the last character of the word before; the test on
    // current keeps that old value from mattering.
    if (!current.empty() && is_upper(c) && (is_lower(prev) || (prev >= '0' && prev <= '9'))) {
      words.push_back(std::move(current));
      current.clear();
    }
    current.append(text.substr(start, i - start));
    prev = c;
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// Takes the first character by decoding it, not by its first byte, so a multi-byte letter is
// raised whole. The rest is lowered: "HTTPResponse" becomes "Httpresponse".
std::string capitalise_word(std::string_view word) {
  if (word.empty()) return {};
  std::size_t i = 0;
  utf8::next(word, i);
  return unicode::to_upper(word.substr(0, i)) + unicode::to_lower(word.substr(i));
}

// Upper and Lower keep separators and line breaks; the other styles rebuild the text from its
// words. Camel turns "fooBar baz" into "fooBarBaz".
std::string convert_case(CaseStyle style, std::string_view text) {
  switch (style) {
    case CaseStyle::Upper: return unicode::to_upper(text);
    case CaseStyle::Lower: return unicode::to_lower(text);
    default: break;
  }
  std::vector<std::string> words = split_words(text);
  for (std::size_t k = 0; k < words.size(); ++k) {
    const bool capital = style == CaseStyle::Title || (style == CaseStyle::Camel && k > 0);
    words[k] = capital ? capitalise_word(words[k]) : unicode::to_lower(words[k]);
  }
  switch (style) {
    case CaseStyle::Title: return join(words, " ");
    case CaseStyle::Snake: return join(words, "_");
    case CaseStyle::Kebab: return join(words, "-");
    default: return join(words, "");
  }
}

}  // namespace zel::syntax
