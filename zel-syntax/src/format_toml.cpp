// The built-in TOML formatter. The parser library checks the text (and names the first error);
// the layout is our own, over a token stream, so comments and document order stay: one blank
// around "=", "[a.b]" headers, arrays on one line when they fit in 80 columns and hold no
// comments, else one element per line with a two-space indent and a trailing comma.
#include <toml++/toml.h>

#include <regex>
#include <vector>

#include "format_budget.h"
#include "zel/syntax/budget.h"
#include "zel/syntax/convert.h"
#include "zel/syntax/format.h"
#include "toml_depth.h"
#include "zel/utf8.h"

namespace zel::syntax {

namespace {

constexpr std::size_t kWidth = 80;
constexpr int kMaxBlankLines = 2;
// The width of two is also written into array(), for the column of its elements and for the step
// back of the closing bracket, so these change together.
const char* const kIndent = "  ";

// --- first error with its byte range ---

std::size_t byte_offset(std::string_view text, std::size_t line, std::size_t column) {
  std::size_t at = 0;
  for (std::size_t l = 1; l < line; ++l) {
    const auto nl = text.find('\n', at);
    if (nl == std::string_view::npos) return text.size();
    at = nl + 1;
  }
  for (std::size_t c = 1; c < column && at < text.size() && text[at] != '\n'; ++c) utf8::next(text, at);
  return at;
}

std::string error_with_range(std::string_view text, const toml::parse_error& e) {
  const auto& src = e.source();
  const std::size_t start = byte_offset(text, src.begin.line, src.begin.column);
  std::size_t end = byte_offset(text, src.end.line, src.end.column);
  // An empty or reversed range is widened to one character so that there is something to mark:
  // 4..4 before an ASCII letter becomes 4..5. At the end of the text it stays empty.
  if (end <= start) {
    end = start;
    if (end < text.size()) utf8::next(text, end);
  }
  return utf8::clip(e.description()) + " (" + std::to_string(start) + ".." + std::to_string(end) + ")";
}

// --- tokens ---

enum class Tok { Newline, Comment, LBracket, RBracket, LBrace, RBrace, Equals, Comma, String, Bare, End };

// text is a view into the source, which must outlive the tokens and the Printer that holds them.
struct Token {
  Tok kind;
  std::string_view text;
};

// Takes the index of an opening quote and returns the index just past the closing one, or the size
// of the text when the string is not closed.
std::size_t string_end(std::string_view s, std::size_t i) {
  const char q = s[i];
  const bool multi = s.compare(i, 3, std::string(3, q)) == 0;
  std::size_t k = i + (multi ? 3 : 1);
  while (k < s.size()) {
    // Only double-quoted strings have escapes; in single quotes a backslash is plain text and must
    // not hide the closing quote.
    if (q == '"' && s[k] == '\\') {
      k += 2;
      continue;
    }
    if (s[k] != q) {
      ++k;
      continue;
    }
    if (!multi) return k + 1;
    std::size_t run = 0;
    while (k + run < s.size() && s[k + run] == q) ++run;
    // Up to two quotes may stand right before the closing three, so a run of four is one quote of
    // content and the end. Shorter runs are content and are skipped.
    if (run >= 3) return k + std::min<std::size_t>(run, 5);
    k += run;
  }
  return s.size();
}

// Blanks and carriage returns are dropped, so the layout alone decides spacing and CRLF becomes
// LF. The list always ends with End, which peek() relies on.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '\n') {
      out.push_back({Tok::Newline, s.substr(i, 1)});
      ++i;
    } else if (c == '#') {
      std::size_t e = s.find('\n', i);
      if (e == std::string_view::npos) e = s.size();
      std::size_t t = e;
      while (t > i && (s[t - 1] == ' ' || s[t - 1] == '\t' || s[t - 1] == '\r')) --t;
      out.push_back({Tok::Comment, s.substr(i, t - i)});
      // The newline itself is left for the next round, because it must still end the statement.
      i = e;
    } else if (c == '"' || c == '\'') {
      const std::size_t e = string_end(s, i);
      out.push_back({Tok::String, s.substr(i, e - i)});
      i = e;
    } else if (std::string_view("[]{}=,").find(c) != std::string_view::npos) {
      const Tok k = c == '[' ? Tok::LBracket : c == ']' ? Tok::RBracket : c == '{' ? Tok::LBrace
                  : c == '}' ? Tok::RBrace : c == '=' ? Tok::Equals : Tok::Comma;
      out.push_back({k, s.substr(i, 1)});
      ++i;
    } else {
      // Dots do not end a bare run: `a.b` and `1.5` are one token each, and dotted_key() splits
      // keys later. The stop set holds exactly the characters handled above, so this branch always
      // moves forward.
      std::size_t e = i;
      while (e < s.size() && std::string_view(" \t\r\n#[]{}=,\"'").find(s[e]) == std::string_view::npos) ++e;
      out.push_back({Tok::Bare, s.substr(i, e - i)});
      i = e;
    }
  }
  out.push_back({Tok::End, {}});
  return out;
}

// --- layout ---

class Printer {
 public:
  explicit Printer(std::vector<Token> toks) : t_(std::move(toks)) {}

  // Nothing when the token stream holds something this layout does not know.
  std::optional<std::string> run() {
    int blanks = 0;
    bool at_start = true;
    while (peek() != Tok::End) {
      if (peek() == Tok::Newline) {
        ++pos_;
        // A newline right after a statement ends it; further ones are blank lines.
        if (!line_open_) ++blanks;
        line_open_ = false;
        continue;
      }
      // Blank lines are written only once a statement follows, so those at the start and the end
      // of the text vanish. Three blank lines between two statements become two.
      if (!at_start) out_.append(static_cast<std::size_t>(std::min(blanks, kMaxBlankLines)), '\n');
      blanks = 0;
      at_start = false;
      if (!statement()) return std::nullopt;
      line_open_ = true;
    }
    return out_;
  }

 private:
  // Looking past the end gives End again, so loops and lookahead need no bounds check. take() has
  // none either and is called only after peek() has shown a real token.
  Tok peek(std::size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)].kind; }
  std::string_view take() { return t_[pos_++].text; }

  bool statement() {
    std::string line;
    if (peek() == Tok::Comment) {
      line = take();
    } else if (peek() == Tok::LBracket) {
      // `[[` arrives as two tokens, so one token of lookahead tells an array of tables from a
      // plain table.
      const bool array = peek(1) == Tok::LBracket;
      pos_ += array ? 2 : 1;
      auto key = dotted_key(Tok::RBracket);
      // dotted_key() also stops at "=", so the bracket has to be checked here.
      if (!key || peek() != Tok::RBracket) return false;
      ++pos_;
      if (array) {
        if (peek() != Tok::RBracket) return false;
        ++pos_;
      }
      line = (array ? "[[" : "[") + *key + (array ? "]]" : "]");
    } else {
      auto kv = key_value(0, 0);
      if (!kv) return false;
      line = *kv;
    }
    if (peek() == Tok::Comment) line += " " + std::string(take());
    out_ += line + "\n";
    // Anything else left on the line is something this layout does not know; the failure makes
    // run() give up the whole text.
    return peek() == Tok::Newline || peek() == Tok::End;
  }

  // Key parts up to `stop` or "=", joined by "." without blanks.
  std::optional<std::string> dotted_key(Tok stop) {
    // The dots come from the parts, not from the source: `a . "b c"` yields a, an empty piece and
    // the string, and is written `a."b c"`. Two parts without a dot would be joined as well, but
    // format_toml() has parsed the text before and such a key does not get here.
    std::string key;
    bool any = false;
    while (peek() == Tok::Bare || peek() == Tok::String) {
      const Tok kind = peek();
      std::string_view text = take();
      if (kind == Tok::String) {
        if (any && key.back() != '.') key.push_back('.');
        key.append(text);
        any = true;
        continue;
      }
      std::size_t start = 0;
      while (start <= text.size()) {
        const auto dot = text.find('.', start);
        const auto piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) {
          if (any && key.back() != '.') key.push_back('.');
          key.append(piece);
          any = true;
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
      }
    }
    if (!any || (peek() != stop && peek() != Tok::Equals)) return std::nullopt;
    return key;
  }

  std::optional<std::string> key_value(int level, std::size_t column) {
    auto key = dotted_key(Tok::Equals);
    if (!key || peek() != Tok::Equals) return std::nullopt;
    ++pos_;
    std::string head = *key + " = ";
    // The value starts after the head: for `key = [` at column 0 the array is measured from column
    // 6.
    auto v = value(level, column + utf8::char_count(head));
    if (!v) return std::nullopt;
    return head + *v;
  }

  std::optional<std::string> value(int level, std::size_t column) {
    switch (peek()) {
      case Tok::String: return std::string(take());
      case Tok::Bare: {
        std::string v(take());
        // A date and a time separated by a blank are one value.
        static const std::regex date("[0-9]{4}-[0-9]{2}-[0-9]{2}");
        if (peek() == Tok::Bare && std::regex_match(v, date)) v += " " + std::string(take());
        return v;
      }
      case Tok::LBracket: return array(level, column);
      case Tok::LBrace: return inline_table(level, column);
      default: return std::nullopt;
    }
  }

  // Laid out on one line. A newline or a comment between members makes key_value() or the check
  // after a member fail, and the text then stays as it was.
  std::optional<std::string> inline_table(int level, std::size_t column) {
    ++pos_;
    std::vector<std::string> members;
    while (peek() != Tok::RBrace) {
      auto kv = key_value(level, column);
      if (!kv) return std::nullopt;
      members.push_back(std::move(*kv));
      if (peek() == Tok::Comma) ++pos_;
      else if (peek() != Tok::RBrace) return std::nullopt;
    }
    ++pos_;
    if (members.empty()) return std::string("{}");
    std::string out = "{ ";
    for (std::size_t k = 0; k < members.size(); ++k) out += (k ? ", " : "") + members[k];
    return out + " }";
  }

  struct Element {
    std::vector<std::string> comments_before;
    std::string text;
    std::string trailing_comment;
  };

  // Collects all elements and comments first and picks the layout afterwards, since one comment or
  // one long element decides for the whole array.
  std::optional<std::string> array(int level, std::size_t column) {
    ++pos_;
    std::vector<Element> items;
    std::vector<std::string> pending;  // comments not yet attached to an element
    bool has_comment = false;
    bool same_line = false;  // still on the line of the last element
    while (true) {
      const Tok k = peek();
      if (k == Tok::Newline) {
        ++pos_;
        same_line = false;
      } else if (k == Tok::Comment) {
        has_comment = true;
        std::string c(take());
        // A comma does not clear same_line, so in `1, # one` the comment stays with 1. A comment
        // on a line of its own waits in pending for the next element.
        if (same_line && !items.empty() && items.back().trailing_comment.empty()) items.back().trailing_comment = c;
        else pending.push_back(std::move(c));
      } else if (k == Tok::Comma) {
        ++pos_;
      } else if (k == Tok::RBracket) {
        ++pos_;
        break;
      } else {
        // Nested values are measured as if the array were broken, each on its own indented line:
        // column 2 at level 0, column 4 at level 1.
        auto v = value(level + 1, (static_cast<std::size_t>(level) + 1) * 2);
        if (!v) return std::nullopt;
        items.push_back({std::move(pending), std::move(*v), {}});
        // A moved-from vector has no promised content, so it is emptied before it collects again.
        pending.clear();
        same_line = true;
      }
    }
    if (items.empty() && pending.empty()) return std::string("[]");
    if (!has_comment) {
      std::string one = "[";
      for (std::size_t k = 0; k < items.size(); ++k) one += (k ? ", " : "") + items[k].text;
      one += "]";
      // The limit is inclusive: from column 6 an array of 74 characters fits, one of 75 is broken.
      // An element that spans lines, such as a broken inner array or a multi-line string, breaks
      // the outer one too.
      if (one.find('\n') == std::string::npos && column + utf8::char_count(one) <= kWidth) return one;
    }
    std::string inner;
    for (int l = 0; l <= level; ++l) inner += kIndent;
    std::string out = "[\n";
    for (const auto& item : items) {
      for (const auto& c : item.comments_before) out += inner + c + "\n";
      out += inner + item.text + ",";
      if (!item.trailing_comment.empty()) out += " " + item.trailing_comment;
      out += "\n";
    }
    // Comments after the last element have nothing to attach to and are kept before the bracket.
    for (const auto& c : pending) out += inner + c + "\n";
    // The closing bracket stands one step further out than the elements: at level 1 they have four
    // blanks and it has two.
    out.append(inner, 0, inner.size() - 2);
    return out + "]";
  }

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  // True from the end of a statement until its newline, which is how run() tells that newline from
  // a blank line.
  bool line_open_ = false;
  std::string out_;
};

}  // namespace

Result<std::string> format_toml(std::string_view text) {
  // The library's parse cannot be stopped part way: the budget is looked at between the steps.
  SyntaxBudget budget(text.size());
  const auto over = [&] { return !budget.check_time(); };
  // Comes before the library parses the text, so nesting that is too deep is reported with its
  // place instead of being recursed into.
  if (const auto at = toml_too_deep_at(text)) {
    std::size_t end = *at;
    if (end < text.size()) utf8::next(text, end);
    return fail("recursion limit exceeded (" + std::to_string(*at) + ".." + std::to_string(end) + ")");
  }
  try {
    (void)toml::parse(text);
  } catch (const toml::parse_error& e) {
    return fail(error_with_range(text, e));
  }
  if (over()) return fail(too_long_to_format(kBudgetTime));
  std::string out;
  auto laid_out = Printer(tokenize(text)).run();
  if (over()) return fail(too_long_to_format(kBudgetTime));
  // The layout must mean what the text meant; where it would not, the text stays as it is.
  auto before = read_toml(text);
  if (over()) return fail(too_long_to_format(kBudgetTime));
  // When the printer gave up, an error stands in for the second reading, so `same` is false and
  // the original text is returned.
  auto after = laid_out ? read_toml(*laid_out) : Result<json::Value>(fail(std::string()));
  // Compared in the compact form, where NaN equals itself.
  const bool same = after && before && json::write_compact(*after) == json::write_compact(*before);
  if (over()) return fail(too_long_to_format(kBudgetTime));
  out = same ? *laid_out : std::string(text);
  // Holds for both results: an empty text gives a single newline.
  if (out.empty() || out.back() != '\n') out.push_back('\n');
  return out;
}

}  // namespace zel::syntax
