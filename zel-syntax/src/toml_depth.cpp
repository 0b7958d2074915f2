#include "toml_depth.h"

#include <vector>

namespace zel::syntax {
namespace {

bool is_bare(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The index after the string that starts at i (basic or literal, one line or three quotes).
std::size_t skip_string(std::string_view s, std::size_t i) {
  const char q = s[i];
  const std::string_view triple = q == '"' ? "\"\"\"" : "'''";
  const bool multi = s.substr(i, 3) == triple;
  std::size_t k = i + (multi ? 3 : 1);
  while (k < s.size()) {
    if (q == '"' && s[k] == '\\') {
      k += 2;
    } else if (s[k] == q) {
      if (!multi) return k + 1;
      if (s.substr(k, 3) == triple) {
        k += 3;
        while (k < s.size() && s[k] == q) ++k;  // up to two quotes may end the content
        return k;
      }
      ++k;
    } else if (s[k] == '\n' && !multi) {
      return k;
    } else {
      ++k;
    }
  }
  return s.size();
}

class Scan {
 public:
  explicit Scan(std::string_view s) : s_(s) {}

  std::optional<std::size_t> run() {
    bool line_start = true;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
      } else if (c == '\n') {
        ++i_;
        if (open_.empty()) line_start = true;
      } else if (c == '#') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (line_start) {
        line_start = false;
        if (c == '[') {
          // A table header: its key parts are the depth of the keys below it.
          i_ += s_.substr(i_, 2) == "[[" ? 2 : 1;
          section_ = 0;
          if (!key(section_)) return at_;
          if (i_ < s_.size() && s_[i_] == ']') i_ += s_.substr(i_, 2) == "]]" ? 2 : 1;
        } else if (!key_value(section_)) {
          return at_;
        }
      } else if (!value_part()) {
        return at_;
      }
    }
    return std::nullopt;
  }

 private:
  struct Open {
    char bracket;  // '[' or '{'
    int depth;     // of the values or keys inside
  };

  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }

  bool deeper(int depth) {
    if (depth <= kMaxTomlDepth) return true;
    at_ = i_;
    return false;
  }

  // Parts of a dotted key, each one level below `depth`; stops at anything else.
  bool key(int& depth) {
    for (;;) {
      blanks();
      if (i_ >= s_.size()) return true;
      if (s_[i_] == '"' || s_[i_] == '\'') {
        if (!deeper(++depth)) return false;
        i_ = skip_string(s_, i_);
      } else if (is_bare(s_[i_])) {
        if (!deeper(++depth)) return false;
        while (i_ < s_.size() && is_bare(s_[i_])) ++i_;
      } else {
        return true;
      }
      blanks();
      if (i_ >= s_.size() || s_[i_] != '.') return true;
      ++i_;
    }
  }

  bool key_value(int base) {
    int depth = base;
    if (!key(depth)) return false;
    if (i_ < s_.size() && s_[i_] == '=') ++i_;
    value_depth_ = depth;
    return true;
  }

  // One piece of a value: a bracket, a string, a separator or a scalar.
  bool value_part() {
    const char c = s_[i_];
    if (c == '"' || c == '\'') {
      i_ = skip_string(s_, i_);
    } else if (c == '[' || c == '{') {
      const int inside = value_depth_ + 1;
      if (!deeper(inside)) return false;
      open_.push_back({c, inside});
      ++i_;
      value_depth_ = inside;
      if (c == '{') return key_value(inside);
    } else if (c == ']' || c == '}') {
      if (!open_.empty()) open_.pop_back();
      value_depth_ = open_.empty() ? section_ : open_.back().depth;
      ++i_;
    } else if (c == ',') {
      ++i_;
      if (!open_.empty()) {
        value_depth_ = open_.back().depth;
        if (open_.back().bracket == '{') return key_value(open_.back().depth);
      }
    } else {
      while (i_ < s_.size() && std::string_view(" \t\r\n#[]{},\"'").find(s_[i_]) == std::string_view::npos) ++i_;
    }
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::size_t at_ = 0;
  int section_ = 0;
  int value_depth_ = 0;
  std::vector<Open> open_;
};

}  // namespace

std::optional<std::size_t> toml_too_deep_at(std::string_view text) { return Scan(text).run(); }

}  // namespace zel::syntax
