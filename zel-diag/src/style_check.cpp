/*
 * Makes style warnings by comparing the buffer with its formatted text, and puts them after the
 * findings of lint_js. Both texts lose their trailing newlines, are compared line by line, and
 * each difference becomes a whole-line or a narrower finding in character columns. An empty list
 * means that a check ran and found nothing, while none means that no check ran or that style
 * checks are off for the language. The list is capped at kMaxFindings.
 */
#include <algorithm>

#include "zel/diag/js_lint.h"
#include "zel/diag/line_diff.h"
#include "zel/diag/style.h"
#include "zel/diag/tools.h"
#include "zel/syntax/document.h"
#include "zel/syntax/format.h"
#include "zel/syntax/languages.h"
#include "zel/utf8.h"

namespace zel::diag {

namespace {

struct Formatted {
  std::string text;
  std::string label;
};

// The outer optional tells whether a built-in formatter takes the language, the inner one whether
// it succeeded. When the built-in one fails the result is none; the external program is tried only
// where there is no built-in.
std::optional<Formatted> formatted_text(Language language, std::string_view file_name, std::string_view text) {
  if (auto built = syntax::builtin_format(language, text)) {
    if (!*built) return std::nullopt;
    return Formatted{std::move((*built)->text), std::move((*built)->label)};
  }
  auto cmd = syntax::formatter_command(language, file_name);
  if (!cmd) return std::nullopt;
  auto outcome = syntax::run_formatter_program(cmd->program, cmd->args, text);
  if (outcome.kind != syntax::FormatterOutcome::Kind::Output) return std::nullopt;
  return Formatted{std::move(outcome.text), cmd->program};
}

// Keeps a different number of newlines at the end of the text from being reported.
std::string_view without_trailing_lf(std::string_view s) {
  while (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  return s;
}

// The result holds at least one line, even for empty text, which style_findings relies on when it
// subtracts one from the count. "a\n" gives "a" and an empty line. The views point into s.
std::vector<std::string_view> split_at_lf(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = s.find('\n', start)) != std::string_view::npos; start = lf + 1)
    lines.push_back(s.substr(start, lf - start));
  lines.push_back(s.substr(start));
  return lines;
}

std::vector<char32_t> chars_of(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) out.push_back(utf8::next(s, i));
  return out;
}

// Trims the common start, then the common end, and returns what is left of the old line. For `"a":
// 1` against `"a": 1` the starts agree for 5 characters and the ends for 1, so the span is 5 to 6,
// the surplus space.
std::pair<std::uint64_t, std::uint64_t> changed_span(std::string_view old_line, std::string_view new_line) {
  const auto a = chars_of(old_line), b = chars_of(new_line);
  std::size_t q = 0;
  while (q < a.size() && q < b.size() && a[q] == b[q]) ++q;
  std::size_t s = 0;
  while (a.size() - s > q && b.size() - s > q && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  // The suffix loop stops at q, so e is never below q. They are equal when the new line only adds
  // text; the span is then widened to one column, which can lie just past the line's end.
  const std::size_t e = a.size() - s;
  return {q, std::max(e, q + 1)};
}

class StyleFindings {
 public:
  // Keeps a reference to old_lines, so the vector must outlive this object.
  StyleFindings(const std::vector<std::string_view>& old_lines, std::string label)
      : old_lines_(old_lines), label_(std::move(label)) {}

  void whole_line(std::size_t i, const char* kind) {
    const std::string_view line = i < old_lines_.size() ? old_lines_[i] : std::string_view{};
    // An empty line still gets a width of one, so that the finding covers something.
    add(i, 0, std::max<std::uint64_t>(utf8::char_count(line), 1), kind);
  }
  void span(std::size_t i, std::pair<std::uint64_t, std::uint64_t> cols) { add(i, cols.first, cols.second, kDiffers); }
  bool full() const { return list.size() > kMaxFindings - 1; }

  static constexpr const char* kDiffers = "formatting differs";
  static constexpr const char* kBreaks = "line breaks differ here";
  std::vector<Diagnostic> list;

 private:
  void add(std::size_t line, std::uint64_t start, std::uint64_t end, const char* kind) {
    list.push_back({line, start, end, Severity::Warning,
                    std::string("style: ") + kind + " (" + label_ + " formatting \u2014 Format Document fixes it)"});
  }
  const std::vector<std::string_view>& old_lines_;
  std::string label_;
};

std::vector<Diagnostic> style_findings(std::string_view old_text, std::string_view new_text, const std::string& label) {
  const auto old_lines = split_at_lf(old_text), new_lines = split_at_lf(new_text);
  StyleFindings found(old_lines, label);
  for (const DiffOp& op : diff_lines(split_keeping_breaks(old_text), split_keeping_breaks(new_text))) {
    switch (op.kind) {
      case DiffOp::Kind::Equal: break;
      case DiffOp::Kind::Delete:
        for (std::size_t i = op.old_index; i < op.old_index + op.old_len; ++i) found.whole_line(i, StyleFindings::kDiffers);
        break;
      case DiffOp::Kind::Insert:
        // An insertion after the last line has an old index equal to the line count, so it is
        // reported on the last line.
        found.whole_line(std::min(op.old_index, old_lines.size() - 1), StyleFindings::kBreaks);
        break;
      case DiffOp::Kind::Replace: {
        // Lines are compared one to one only when both sides have equally many. Otherwise there is
        // no telling which new line belongs to which old one, and each old line is marked whole.
        const bool paired = op.new_len == op.old_len;
        for (std::size_t i = op.old_index; i < op.old_index + op.old_len; ++i) {
          const std::size_t j = op.new_index + (i - op.old_index);
          if (paired && j < new_lines.size())
            found.span(i, changed_span(i < old_lines.size() ? old_lines[i] : std::string_view{}, new_lines[j]));
          else
            found.whole_line(i, StyleFindings::kDiffers);
        }
        break;
      }
    }
    // Checked after each operation, and one long operation can overshoot the cap, hence the
    // resize.
    if (found.full()) {
      found.list.resize(std::min(found.list.size(), kMaxFindings));
      break;
    }
  }
  return std::move(found.list);
}

}  // namespace

bool has_style_diagnostics(Language language) { return syntax::language_row(language).style; }

std::optional<std::vector<Diagnostic>> style_diagnostics(Language language, std::string_view file_name,
                                                         std::string_view text, const LintConfig& config) {
  if (!has_style_diagnostics(language)) return std::nullopt;
  const std::string_view name = syntax::language_name(language);
  // Names must match exactly. Returning here also skips lint_js, not just the formatter
  // comparison.
  if (std::find(config.styleOffLangs.begin(), config.styleOffLangs.end(), name) != config.styleOffLangs.end())
    return std::nullopt;

  std::vector<Diagnostic> result;
  bool ran = false;
  if (auto lint = lint_js(language, text, config)) {
    result = std::move(*lint);
    ran = true;
  }
  if (auto formatted = formatted_text(language, file_name, text)) {
    ran = true;
    const std::string_view old_text = without_trailing_lf(text), new_text = without_trailing_lf(formatted->text);
    if (old_text != new_text) {
      auto style = style_findings(old_text, new_text, formatted->label);
      result.insert(result.end(), std::make_move_iterator(style.begin()), std::make_move_iterator(style.end()));
    }
  }
  // Lint findings come first in the list, so the cut falls on the style findings before them.
  if (result.size() > kMaxFindings) result.resize(kMaxFindings);
  if (!ran) return std::nullopt;
  return result;
}

// Reads the settings from disk on each run, so a saved change takes effect with the next one.
std::optional<std::vector<Diagnostic>> style_diags_job(Language language, const std::string& file_name,
                                                       const std::string& text) {
  const LintConfig config = load_lint_config();
  return style_diagnostics(language, file_name, text, config);
}

}  // namespace zel::diag
