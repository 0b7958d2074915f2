/*
 * Turns the text of a regular expression into a Pattern that lists its classes, its plain
 * characters and the control characters written in it. The parse function works out from the flags
 * whether the pattern is in Unicode mode, then hands the text to a Reader, which makes one pass
 * with a single cursor that its methods share. Each method starts at the cursor and leaves it
 * after what it consumed. A failure anywhere drops the whole result and yields nullopt. The split
 * and combining-mark helpers stand apart from that pass.
 */
#include "js/regex/regex_literal.h"

#include "zel/utf8.h"

namespace zel::diag::regex {

namespace {

// Returns -1 for a character that is no hex digit; callers must test for it before widening the
// result to the unsigned char32_t.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  Reader(std::string_view p, bool unicode) : p_(p), unicode_(unicode) { out_.unicode = unicode; }

  // Runs once per Reader, because the result is moved out at the end. Escapes outside a class are
  // passed a null class: they move the cursor and may record a control character, but leave no
  // atom in literals.
  std::optional<Pattern> run() {
    while (i_ < p_.size()) {
      const char c = p_[i_];
      if (c == '[') {
        if (!read_class()) return std::nullopt;
      } else if (c == '\\') {
        if (!read_escape(nullptr, false)) return std::nullopt;
      } else {
        const std::size_t start = i_;
        const char32_t cp = utf8::next(p_, i_);
        note_control(cp, start);
        out_.literals.push_back({cp, start, i_, false});
      }
    }
    return std::move(out_);
  }

 private:
  std::string_view p_;
  bool unicode_;
  std::size_t i_ = 0;
  Pattern out_;

  void note_control(char32_t v, std::size_t start) {
    if (v < 0x20) out_.controls.push_back({v, p_.substr(start, i_ - start), start});
  }

  // Appends the atoms of one source character (two code units for an astral one without u).
  void read_literal(CharClass& cls) {
    const std::size_t start = i_;
    const char32_t cp = utf8::next(p_, i_);
    note_control(cp, start);
    // U+1F600 gives v = 0xF600, so the halves are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00. Both atoms carry the same start and end.
    if (cp > 0xFFFF && !unicode_) {
      const char32_t v = cp - 0x10000;
      cls.members.push_back({static_cast<char32_t>(0xD800 + (v >> 10)), start, i_, false});
      cls.members.push_back({static_cast<char32_t>(0xDC00 + (v & 0x3FF)), start, i_, false});
    } else {
      cls.members.push_back({cp, start, i_, false});
    }
  }

  // Moves the cursor only on success, so after a failure the caller can treat the letter as a
  // plain one and go on with the text right behind it.
  std::optional<char32_t> read_hex(std::size_t n) {
    if (i_ + n > p_.size()) return std::nullopt;
    char32_t v = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const int d = hex_digit(p_[i_ + k]);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<char32_t>(d);
    }
    i_ += n;
    return v;
  }

  // At a backslash. Adds the escaped character to cls when it stands for one.
  bool read_escape(CharClass* cls, bool in_class) {
    const std::size_t start = i_++;
    if (i_ >= p_.size()) return false;  // a lone trailing backslash
    const char c = p_[i_++];
    std::optional<char32_t> value;
    switch (c) {
      case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
        if (cls) cls->has_class_escape = true;
        return true;
      case 'p': case 'P':
        // The property name is skipped unchecked; only the braces must be there. Without Unicode
        // mode \p is just the letter p.
        if (unicode_) {
          if (i_ >= p_.size() || p_[i_] != '{') return false;
          const auto close = p_.find('}', i_);
          if (close == std::string_view::npos) return false;
          i_ = close + 1;
          if (cls) cls->has_class_escape = true;
          return true;
        }
        value = static_cast<char32_t>(c);
        break;
      case 'b':
        if (!in_class) return true;  // a word boundary outside a class
        value = 0x08;
        break;
      case 'B':
        if (!in_class) return true;
        value = 'B';
        break;
      case 't': value = '\t'; break;
      case 'n': value = '\n'; break;
      case 'v': value = '\v'; break;
      case 'f': value = '\f'; break;
      case 'r': value = '\r'; break;
      case '0':
        // With a digit behind it, \0 is not read as NUL: in \012 the octal digits are consumed and
        // no atom is added.
        if (i_ < p_.size() && p_[i_] >= '0' && p_[i_] <= '9') {
          while (i_ < p_.size() && p_[i_] >= '0' && p_[i_] <= '7') ++i_;
          return true;
        }
        value = 0;
        break;
      case 'c':
        if (i_ < p_.size() && ((p_[i_] >= 'a' && p_[i_] <= 'z') || (p_[i_] >= 'A' && p_[i_] <= 'Z'))) {
          // The remainder maps both cases to the same control code: J is 74 and j is 106, and both
          // give 10.
          value = static_cast<char32_t>(p_[i_++] % 32);
        } else {
          // With no letter after \c the backslash itself is the character. Stepping back leaves
          // the c to be read next as an ordinary one.
          value = '\\';
          --i_;
        }
        break;
      case 'x': {
        auto v = read_hex(2);
        if (!v) {
          if (unicode_) return false;
          value = 'x';
        } else {
          value = *v;
          note_control(*v, start);
        }
        break;
      }
      case 'u': {
        if (unicode_ && i_ < p_.size() && p_[i_] == '{') {
          const auto close = p_.find('}', i_);
          if (close == std::string_view::npos || close == i_ + 1) return false;
          char32_t v = 0;
          for (std::size_t k = i_ + 1; k < close; ++k) {
            const int d = hex_digit(p_[k]);
            // Testing v before each multiplication keeps it from overflowing, however many digits
            // stand between the braces.
            if (d < 0 || v > 0x10FFFF) return false;
            v = v * 16 + static_cast<char32_t>(d);
          }
          if (v > 0x10FFFF) return false;
          i_ = close + 1;
          value = v;
          note_control(v, start);
          break;
        }
        auto v = read_hex(4);
        if (!v) {
          if (unicode_) return false;
          value = 'u';
          break;
        }
        // With the u flag an escaped surrogate pair is one code point.
        if (unicode_ && *v >= 0xD800 && *v <= 0xDBFF && i_ + 6 <= p_.size() && p_[i_] == '\\' && p_[i_ + 1] == 'u') {
          const std::size_t save = i_;
          i_ += 2;
          auto lo = read_hex(4);
          if (lo && *lo >= 0xDC00 && *lo <= 0xDFFF) {
            value = 0x10000 + ((*v - 0xD800) << 10) + (*lo - 0xDC00);
            break;
          }
          i_ = save;
        }
        value = *v;
        note_control(*v, start);
        break;
      }
      case 'k':
        // Skips the group name, whose letters would otherwise be taken for literals.
        if (i_ < p_.size() && p_[i_] == '<') {
          const auto close = p_.find('>', i_);
          if (close != std::string_view::npos) i_ = close + 1;
        }
        return true;
      default:
        // Outside a class the digits of a back-reference such as \12 are consumed whole, so none
        // of them lands in literals.
        if (c >= '1' && c <= '9' && !in_class) {
          while (i_ < p_.size() && p_[i_] >= '0' && p_[i_] <= '9') ++i_;
          return true;
        }
        // An identity escape of one source character.
        --i_;
        // Here c holds just the first byte, so decoding starts again from it to take a multi-byte
        // character whole.
        value = utf8::next(p_, i_);
    }
    if (cls && value) cls->members.push_back({*value, start, i_, true});
    return true;
  }

  bool read_class() {
    CharClass cls;
    cls.start = i_++;
    if (i_ < p_.size() && p_[i_] == '^') {
      cls.negated = true;
      ++i_;
    }
    // A dash first or last in the class is a member, not a range.
    const std::size_t body = i_;
    while (i_ < p_.size() && p_[i_] != ']') {
      if (p_[i_] == '\\') {
        if (!read_escape(&cls, true)) return false;
      } else if (p_[i_] == '-' && i_ > body && i_ + 1 < p_.size() && p_[i_ + 1] != ']') {
        ++i_;  // a range's dash: its ends are members already or next
      } else {
        read_literal(cls);
      }
    }
    // The text ended before a closing bracket.
    if (i_ >= p_.size()) return false;
    cls.end = ++i_;
    out_.classes.push_back(std::move(cls));
    return true;
  }
};

}  // namespace

// The last slash ends the body, as flags hold none: /a\/b/gi splits into a\/b and gi. Both parts
// are views into lit.
std::optional<std::pair<std::string_view, std::string_view>> split_literal(std::string_view lit) {
  if (lit.size() < 2 || lit[0] != '/') return std::nullopt;
  const auto last = lit.rfind('/');
  if (last == 0) return std::nullopt;
  return std::make_pair(lit.substr(1, last - 1), lit.substr(last + 1));
}

// The sources in the result's controls are views into pattern, so that text must outlive the
// Pattern.
std::optional<Pattern> parse(std::string_view pattern, std::string_view flags) {
  const bool unicode = flags.find('u') != std::string_view::npos || flags.find('v') != std::string_view::npos;
  return Reader(pattern, unicode).run();
}

bool is_combining(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F) ||  // combining marks
         (cp >= 0x0900 && cp <= 0x0903) || (cp >= 0x093A && cp <= 0x094F) ||  // Devanagari signs
         (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) ||  // variation selectors
         (cp >= 0x1F3FB && cp <= 0x1F3FF) ||                                    // emoji modifiers
         cp == 0x200D || (cp >= 0x1F1E6 && cp <= 0x1F1FF);                      // joiner, regional indicators
}

}  // namespace zel::diag::regex
