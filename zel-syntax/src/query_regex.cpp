/*
 * A small regular expression engine for yes-or-no searches in UTF-8 text. RegexCompiler parses a
 * pattern by recursive descent and emits a flat program of instructions, with its character
 * classes stored in the Regex itself; Regex::compile then adds the final Match. Regex::search runs
 * that program by backtracking, and remembers the states it has visited so that none is explored
 * twice. Jumps are relative to their own instruction, which lets the compiler copy and nest pieces
 * of code without adjusting them.
 */
#include "query_regex.h"

#include <cctype>

#include "zel/utf8.h"

namespace zel::syntax {

using Code = std::vector<Regex::Inst>;

// The methods call each other from loose to tight binding: alternation, sequence, atom with its
// quantifier, and back to alternation inside a group. Those returning bool leave the message in
// error_ on failure, and their callers only pass the false on.
class RegexCompiler {
 public:
  RegexCompiler(std::string_view p, Regex& re) : p_(p), re_(re) {}

  Result<Code> run() {
    Code code;
    if (!alternation(code)) return fail(error_);
    // alternation stops only at the end or at a ')'. Groups consume their own, so one left over
    // here has no opening.
    if (pos_ != p_.size()) return fail("unmatched ')' in regex");
    return code;
  }

 private:
  using Inst = Regex::Inst;

  bool at_end() const { return pos_ >= p_.size(); }
  char peek() const { return p_[pos_]; }
  bool error(std::string text) {
    error_ = std::move(text);
    return false;
  }

  static Inst inst(Inst::Op op, std::int32_t x = 0, std::int32_t y = 0) {
    Inst i{};
    i.op = op;
    i.x = x;
    i.y = y;
    return i;
  }

  bool alternation(Code& out) {
    std::vector<Code> branches(1);
    if (!sequence(branches.back())) return false;
    while (!at_end() && peek() == '|') {
      ++pos_;
      branches.emplace_back();
      if (!sequence(branches.back())) return false;
    }
    // A single branch is copied as it is, without Split or Jump.
    emit_alternation(branches, 0, out);
    return true;
  }

  // split first, rest; first; jump end; rest...
  void emit_alternation(std::vector<Code>& branches, std::size_t i, Code& out) {
    if (i + 1 == branches.size()) {
      append(out, branches[i]);
      return;
    }
    Code rest;
    // The remaining branches are built first because the Jump needs their size. For a|b the code
    // is Split 1,3; a; Jump 2; b: the Split reaches b at 3, and the Jump at 2 lands at 4, just
    // past the end.
    emit_alternation(branches, i + 1, rest);
    const auto first = static_cast<std::int32_t>(branches[i].size());
    out.push_back(inst(Inst::Split, 1, first + 2));
    append(out, branches[i]);
    out.push_back(inst(Inst::Jump, static_cast<std::int32_t>(rest.size()) + 1));
    append(out, rest);
  }

  static void append(Code& out, const Code& more) { out.insert(out.end(), more.begin(), more.end()); }

  bool sequence(Code& out) {
    // Stops in front of '|' or ')' and leaves it to the caller. Empty code is a valid result, so
    // "a|" also matches the empty text.
    while (!at_end() && peek() != '|' && peek() != ')') {
      Code atom_code;
      if (!atom(atom_code)) return false;
      if (!quantified(atom_code, out)) return false;
    }
    return true;
  }

  // Appends atom_code to `out` as often as the quantifier asks; max == -1 means no upper bound. A
  // '{' that opens no valid count is left in place, and the next atom then reads it as a literal.
  bool quantified(Code& atom_code, Code& out) {
    if (at_end()) {
      append(out, atom_code);
      return true;
    }
    int min = 1, max = 1;
    char q = peek();
    if (q == '*') {
      min = 0, max = -1;
    } else if (q == '+') {
      min = 1, max = -1;
    } else if (q == '?') {
      min = 0, max = 1;
    } else if (q == '{' && counted(min, max)) {
      // counted() consumed the braces except the last one
    } else {
      append(out, atom_code);
      return true;
    }
    ++pos_;
    // A lazy mark only swaps the order in which a Split tries its two ways. Since a search reports
    // just whether there is a match, it changes the path taken and not the answer.
    bool lazy = !at_end() && peek() == '?';
    if (lazy) ++pos_;
    if (max != -1 && max < min) return error("bad repetition bounds in regex");
    // Repetition is done by copying the atom's code, so the bounds limit the program's size.
    // Nested counts still multiply: (a{100}){100} holds 10000 copies of a.
    if (min > 100 || max > 100) return error("repetition too large in regex");
    // The required copies come first: x{2,4} becomes x x followed by two optional copies, and x+
    // becomes x followed by the x* loop.
    for (int i = 0; i < min; ++i) append(out, atom_code);
    const auto n = static_cast<std::int32_t>(atom_code.size());
    if (max == -1) {
      // loop: split body, exit; body; jump loop
      Inst split = lazy ? inst(Inst::Split, n + 2, 1) : inst(Inst::Split, 1, n + 2);
      // With a body of one instruction this is Split 1,3; body; Jump -2: the Jump at 2 goes back
      // to the Split at 0, whose other way leads to 3, behind the loop.
      out.push_back(split);
      append(out, atom_code);
      out.push_back(inst(Inst::Jump, -(n + 1)));
    } else {
      // For x{0,2} with n = 1 the code is Split 1,4; x; Split 1,2; x. Both skips end at 4, so
      // leaving out the first copy leaves out the second as well.
      for (int i = min; i < max; ++i) {
        const auto remaining = (max - i);
        // Each optional copy may skip all the copies after it.
        const std::int32_t skip = remaining * (n + 1);
        out.push_back(lazy ? inst(Inst::Split, skip, 1) : inst(Inst::Split, 1, skip));
        append(out, atom_code);
      }
    }
    return true;
  }

  // Parses "{m}", "{m,}" or "{m,n}" at pos_, leaving pos_ on the closing brace. A brace that does
  // not open a valid count is a literal.
  bool counted(int& min, int& max) {
    // Works on a local index and moves pos_ only on success, so a failed attempt consumes nothing.
    // The bounds may have been changed by then, but the caller does not use them in that case.
    std::size_t i = pos_ + 1;
    auto number = [&](int& v) {
      std::size_t start = i;
      v = 0;
      while (i < p_.size() && p_[i] >= '0' && p_[i] <= '9' && v < 1000) v = v * 10 + (p_[i++] - '0');
      return i > start;
    };
    if (!number(min)) return false;
    max = min;
    if (i < p_.size() && p_[i] == ',') {
      ++i;
      // "{3,}" has no number after the comma and so no upper bound, while "{,3}" has already
      // failed at the first number and is literal text.
      if (!number(max)) max = -1;
    }
    if (i >= p_.size() || p_[i] != '}') return false;
    pos_ = i;
    return true;
  }

  bool atom(Code& out) {
    char c = peek();
    switch (c) {
      case '(': {
        ++pos_;
        // Both kinds of group only bracket an alternation; nothing is captured, so "(?:" and "("
        // yield the same code.
        if (p_.substr(pos_, 2) == "?:") {
          pos_ += 2;
        } else if (!at_end() && peek() == '?') {
          return error("unsupported group syntax in regex");
        }
        if (!alternation(out)) return false;
        if (at_end() || peek() != ')') return error("unclosed group in regex");
        ++pos_;
        return true;
      }
      case '[': return char_class(out);
      case '.':
        ++pos_;
        out.push_back(inst(Inst::Any));
        return true;
      case '^':
        ++pos_;
        out.push_back(inst(Inst::LineStart));
        return true;
      case '$':
        ++pos_;
        out.push_back(inst(Inst::LineEnd));
        return true;
      case '*':
      case '+':
      case '?': return error("repetition operator missing expression in regex");
      case '\\': {
        ++pos_;
        if (at_end()) return error("incomplete escape in regex");
        std::vector<Regex::Range> ranges;
        bool negated = false;
        char e = peek();
        // Class escapes are tried first, then the control character escapes. Other letters and
        // digits are refused, so \b gives an error instead of matching a plain b; escaped
        // punctuation stands for itself.
        if (class_escape(e, ranges, negated)) {
          ++pos_;
          out.push_back(class_inst(std::move(ranges), negated));
          return true;
        }
        if (std::isalnum(static_cast<unsigned char>(e))) {
          char32_t v;
          if (!literal_escape(e, v)) return error(std::string("unsupported escape \\") + e + " in regex");
          ++pos_;
          literal(v, out);
          return true;
        }
        ++pos_;
        literal(static_cast<unsigned char>(e), out);
        return true;
      }
      default: {
        std::size_t i = pos_;
        char32_t cp = utf8::next(p_, i);
        pos_ = i;
        literal(cp, out);
        return true;
      }
    }
  }

  static bool literal_escape(char e, char32_t& v) {
    switch (e) {
      case 'n': v = '\n'; return true;
      case 't': v = '\t'; return true;
      case 'r': v = '\r'; return true;
      case 'f': v = '\f'; return true;
      case 'v': v = '\v'; return true;
      case '0': v = 0; return true;
      default: return false;
    }
  }

  static bool class_escape(char e, std::vector<Regex::Range>& ranges, bool& negated) {
    // The upper case form gets the same ranges as the lower case one and differs only in this
    // flag; it is reset for letters that are no class escape.
    negated = e >= 'A' && e <= 'Z';
    switch (e) {
      case 'd':
      case 'D': ranges.push_back({'0', '9'}); return true;
      case 'w':
      case 'W':
        ranges.insert(ranges.end(), {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}});
        return true;
      case 's':
      case 'S':
        ranges.insert(ranges.end(), {{'\t', '\r'}, {' ', ' '}});
        return true;
      default: negated = false; return false;
    }
  }

  // Encodes the character as UTF-8 and emits one Byte instruction per byte: é becomes two. They
  // form a single atom, so é+ repeats both bytes together.
  void literal(char32_t cp, Code& out) {
    std::string bytes;
    utf8::append(bytes, cp);
    for (char b : bytes) {
      Inst i = inst(Inst::Byte);
      i.byte = static_cast<std::uint8_t>(b);
      out.push_back(i);
    }
  }

  Inst class_inst(std::vector<Regex::Range> ranges, bool negated) {
    Inst i = inst(Inst::Class);
    i.negated = negated;
    // The instruction holds only an index, so copies made by a quantifier share one range list.
    i.class_index = static_cast<std::uint32_t>(re_.classes_.size());
    re_.classes_.push_back(std::move(ranges));
    return i;
  }

  bool char_class(Code& out) {
    ++pos_;  // '['
    bool negated = !at_end() && peek() == '^';
    if (negated) ++pos_;
    std::vector<Regex::Range> ranges;
    bool first = true;
    while (true) {
      if (at_end()) return error("unclosed character class in regex");
      char c = peek();
      // A ']' directly after "[" or "[^" is an ordinary member: []a] matches ']' or 'a'.
      if (c == ']' && !first) {
        ++pos_;
        break;
      }
      first = false;
      char32_t lo;
      if (c == '\\') {
        ++pos_;
        if (at_end()) return error("incomplete escape in regex");
        char e = peek();
        bool inner_negated = false;
        std::vector<Regex::Range> inner;
        if (class_escape(e, inner, inner_negated)) {
          if (inner_negated) return error("negated class escape inside a class is unsupported in regex");
          ranges.insert(ranges.end(), inner.begin(), inner.end());
          ++pos_;
          // A class escape cannot begin a range, so in [\w-.] the hyphen is read as a member of
          // its own.
          continue;
        }
        if (std::isalnum(static_cast<unsigned char>(e)) && !literal_escape(e, lo)) {
          return error(std::string("unsupported escape \\") + e + " in regex");
        }
        if (!std::isalnum(static_cast<unsigned char>(e))) lo = static_cast<unsigned char>(e);
        ++pos_;
      } else if (c == '[') {
        return error("nested character classes are unsupported in regex");
      } else {
        std::size_t i = pos_;
        lo = utf8::next(p_, i);
        pos_ = i;
      }
      char32_t hi = lo;
      // A hyphen makes a range only when something other than ']' follows: [a-c] is one range,
      // while [a-] holds 'a' and '-'.
      if (pos_ + 1 < p_.size() && peek() == '-' && p_[pos_ + 1] != ']') {
        ++pos_;
        if (peek() == '\\') {
          ++pos_;
          if (at_end()) return error("incomplete escape in regex");
          hi = static_cast<unsigned char>(peek());
          ++pos_;
        } else {
          std::size_t i = pos_;
          hi = utf8::next(p_, i);
          pos_ = i;
        }
        if (hi < lo) return error("invalid class range in regex");
      }
      // A single character is stored as a range with equal ends.
      ranges.push_back({lo, hi});
    }
    out.push_back(class_inst(std::move(ranges), negated));
    return true;
  }

  std::string_view p_;
  Regex& re_;
  std::size_t pos_ = 0;
  std::string error_;
};

Result<Regex> Regex::compile(std::string_view pattern) {
  Regex re;
  RegexCompiler compiler(pattern, re);
  auto code = compiler.run();
  if (!code) return fail(code.error() + ": " + std::string(pattern));
  re.program_ = std::move(*code);
  // Ends the program, so running off the last parsed instruction means success. An empty pattern
  // consists of this alone and matches each text.
  Inst match{};
  match.op = Inst::Match;
  re.program_.push_back(match);
  // Looks at the first instruction and not at the pattern: "^a" is anchored, but "^a|b" begins
  // with a Split and must be tried at later positions for the sake of b.
  re.anchored_ = !re.program_.empty() && re.program_.front().op == Inst::LineStart;
  return re;
}

bool Regex::search(std::string_view text) const {
  // One more than the size, because a thread may stand behind the last byte. A program of 3
  // instructions on a text of 4 bytes has 3 * 5 = 15 states, which fit in one 64-bit word.
  const std::size_t width = text.size() + 1;
  // Failed states stay failed whatever the start position, since nothing is captured.
  std::vector<std::uint64_t> seen((program_.size() * width + 63) / 64, 0);
  struct Thread {
    std::uint32_t pc;
    std::uint32_t pos;
  };
  std::vector<Thread> stack;
  // Without an anchor the end of the text is a start position as well, where an empty match or '$'
  // can still succeed.
  const std::size_t last_start = anchored_ ? 0 : text.size();
  for (std::size_t start = 0; start <= last_start; ++start) {
    if (start > 0 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) continue;
    stack.push_back({0, static_cast<std::uint32_t>(start)});
    // Follows one thread until it fails or matches, then takes up the most recent alternative a
    // Split left on the stack.
    while (!stack.empty()) {
      Thread t = stack.back();
      stack.pop_back();
      while (true) {
        const std::size_t key = t.pc * width + t.pos;
        // Limits the work to one visit per pair of instruction and position over all starts. It
        // also ends loops whose body consumes nothing, as in (a*)*, since they return to a state
        // already marked.
        if (seen[key / 64] & (std::uint64_t{1} << (key % 64))) break;
        seen[key / 64] |= std::uint64_t{1} << (key % 64);
        const Inst& in = program_[t.pc];
        bool ok = true;
        switch (in.op) {
          case Inst::Match: return true;
          case Inst::Byte:
            ok = t.pos < text.size() && static_cast<unsigned char>(text[t.pos]) == in.byte;
            if (ok) ++t.pos, ++t.pc;
            break;
          case Inst::Any:
          case Inst::Class: {
            if (t.pos >= text.size()) {
              ok = false;
              break;
            }
            std::size_t i = t.pos;
            // Any and Class consume a whole character, so i may advance by several bytes; the
            // thread moves on only if the character fits.
            char32_t cp = utf8::next(text, i);
            if (in.op == Inst::Class) {
              bool in_class = false;
              for (const Range& r : classes_[in.class_index]) {
                if (cp >= r.lo && cp <= r.hi) {
                  in_class = true;
                  break;
                }
              }
              // A negated class accepts all that its ranges leave out, a line feed included,
              // unlike '.'.
              ok = in_class != in.negated;
            } else {
              ok = cp != '\n';
            }
            if (ok) t.pos = static_cast<std::uint32_t>(i), ++t.pc;
            break;
          }
          case Inst::LineStart:
            // Holds only at the very start of the text; a position after a line feed does not
            // count.
            ok = t.pos == 0;
            ++t.pc;
            break;
          case Inst::LineEnd:
            // Holds only at the very end, so "a$" does not match "a\n".
            ok = t.pos == text.size();
            ++t.pc;
            break;
          // Unsigned arithmetic wraps, so a negative offset moves back: pc 2 with x = -2 gives 0.
          case Inst::Jump: t.pc = static_cast<std::uint32_t>(t.pc + in.x); break;
          case Inst::Split:
            // The second way is kept for later at the same text position, while this thread goes
            // on with the first.
            stack.push_back({static_cast<std::uint32_t>(t.pc + in.y), t.pos});
            t.pc = static_cast<std::uint32_t>(t.pc + in.x);
            break;
        }
        if (!ok) break;
      }
    }
  }
  // Reached when no start position led to Match.
  return false;
}

}  // namespace zel::syntax
