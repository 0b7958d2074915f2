// The spacing and leading '#' of comments, inline and on lines of their own.
#include <cctype>
#include <string>

#include "python/check.h"

namespace zel::diag::py {

namespace {

// What follows the comment's first word when it is split at the first space, as PEP 8 reads it.
struct CommentShape {
  std::string_view symbol;  // the text before the first space
  std::string_view rest;    // the text after it
  char bad_prefix = 0;      // the first character after the '#' run when the symbol is not "#" or "#:"
};

CommentShape shape(std::string_view text) {
  CommentShape s;
  const auto sp = text.find(' ');
  s.symbol = text.substr(0, sp);
  s.rest = sp == std::string_view::npos ? std::string_view{} : text.substr(sp + 1);
  if (s.symbol != "#" && s.symbol != "#:") {
    const auto p = s.symbol.find_first_not_of('#');
    s.bad_prefix = p == std::string_view::npos ? '#' : s.symbol[p];
  }
  return s;
}

// "# " and the comment's text without its leading hashes and white space.
std::string normalised(std::string_view text) {
  const auto p = text.find_first_not_of("# \t");
  return p == std::string_view::npos ? std::string("#") : "# " + std::string(text.substr(p));
}

// A program may read its own text, and tools read comments: one whose text starts with a mark
// (`#:` documents an attribute, `#%%` begins a notebook cell, `###{` a section a build copies,
// `##@` a documentation block) may be looked for as it is written, so only a fix of a comment
// that starts with a word or a number is safe.
Fix respaced(std::string_view text, std::uint32_t start, std::uint32_t end, std::string replacement) {
  Fix fix = safe_edit(start, end, std::move(replacement));
  const auto p = text.find_first_not_of("# \t");
  const unsigned char first = p == std::string_view::npos ? ' ' : static_cast<unsigned char>(text[p]);
  if (first < 0x80 && std::ispunct(first)) fix.applicability = Applicability::Unsafe;
  return fix;
}

}  // namespace

void check_comments(const Check& c) {
  const Source& src = c.src;
  const auto& toks = src.stream.tokens;
  const Token* prev = nullptr;  // the last token that is not indentation
  for (const Token& t : toks) {
    if (t.kind == Tok::Indent || t.kind == Tok::Dedent) continue;
    if (t.kind != Tok::Comment) {
      prev = &t;
      continue;
    }
    const auto text = src.str(t);
    const bool inline_comment = prev && is_code(prev->kind) && prev->end_line == t.line;
    const CommentShape sh = shape(text);
    if (inline_comment) {
      if (c.on(Rule::E261)) {
        const auto gap = src.text.substr(prev->end, t.start - prev->end);
        if (gap.size() < 2)
          c.report(Rule::E261, prev->end, t.start, "At least two spaces before inline comment", safe_edit(prev->end, t.start, "  "));
      }
      const bool spaced_text = !sh.rest.empty() && (sh.rest[0] == ' ' || sh.rest[0] == '\t');
      if ((sh.bad_prefix || spaced_text) && c.on(Rule::E262))
        c.report(Rule::E262, t.start, t.end, "Inline comment should start with '# '", respaced(text, t.start, t.end, normalised(text)));
    } else if (sh.bad_prefix && (sh.bad_prefix != '!' || t.line > 0)) {
      const auto hashes = static_cast<std::uint32_t>(text.find_first_not_of('#'));
      if (sh.bad_prefix != '#') {
        if (c.on(Rule::E265))
          c.report(Rule::E265, t.start, t.end, "Block comment should start with '# '",
                   respaced(text, t.start + hashes, t.start + hashes, " "));
      } else if (!sh.rest.empty() && c.on(Rule::E266)) {
        c.report(Rule::E266, t.start, t.end, "Too many leading '#' for block comment",
                 respaced(text, t.start, t.start + static_cast<std::uint32_t>(sh.symbol.size()), "#"));
      }
    }
    prev = &t;
  }
}

}  // namespace zel::diag::py
