#include "zel/syntax/syntax_errors.h"

#include <algorithm>
#include <string>

#include "query_cache.h"
#include "zel/syntax/budget.h"
#include "zel/utf8.h"

namespace zel::syntax {
namespace {

// Line starts, built at the first error so clean texts pay nothing.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) : text_(text) {}

  // Line `row` without its LF and one CR before it; empty when there is no such line (the empty
  // piece after a final LF is not a line).
  std::string_view line(std::uint32_t row) {
    if (starts_.empty()) {
      starts_.push_back(0);
      for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') starts_.push_back(i + 1);
      }
    }
    if (row >= starts_.size()) return {};
    const std::size_t start = starts_[row];
    if (start >= text_.size()) return {};
    std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] - 1 : text_.size();
    if (end < text_.size() && end > start && text_[end - 1] == '\r') --end;
    return text_.substr(start, end - start);
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// Characters before byte b of the line, b first clamped and moved down to a character boundary.
std::uint64_t chars_before(std::string_view line, std::uint32_t b) {
  std::size_t at = std::min<std::size_t>(b, line.size());
  while (at > 0 && at < line.size() && utf8::is_continuation(static_cast<unsigned char>(line[at]))) --at;
  return utf8::char_count(line.substr(0, at));
}

void push_syntax_error(TSNode node, LineIndex& lines, std::string message, std::vector<Diagnostic>& out) {
  const TSPoint start = ts_node_start_point(node), end = ts_node_end_point(node);
  std::string_view line = lines.line(start.row);
  const std::uint64_t start_col = chars_before(line, start.column);
  const std::uint64_t end_chars = end.row == start.row ? chars_before(line, end.column) : utf8::char_count(line);
  out.push_back({start.row, start_col, std::max(end_chars, start_col + 1), Severity::Error, std::move(message)});
}

}  // namespace

void collect_syntax_errors(TSNode node, std::string_view text, std::vector<Diagnostic>& findings) {
  LineIndex lines(text);
  // Pre-order walk with a cursor: deep trees need no recursion, wide nodes no quadratic child look-ups.
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  while (findings.size() < kMaxSyntaxErrors) {
    TSNode current = ts_tree_cursor_current_node(&cursor);
    bool descend = false;
    if (ts_node_is_error(current)) {
      push_syntax_error(current, lines, "syntax error", findings);
    } else {
      if (ts_node_is_missing(current)) {
        push_syntax_error(current, lines, "missing `" + std::string(ts_node_type(current)) + "`", findings);
      }
      descend = ts_node_has_error(current);
    }
    if (descend && ts_tree_cursor_goto_first_child(&cursor)) continue;
    bool moved = false;
    while (!moved) {
      if (ts_tree_cursor_goto_next_sibling(&cursor)) {
        moved = true;
      } else if (!ts_tree_cursor_goto_parent(&cursor)) {
        break;
      }
    }
    if (!moved) break;
  }
  ts_tree_cursor_delete(&cursor);
}

std::vector<Diagnostic> syntax_errors_of_text(Language language, std::string_view text) {
  std::vector<Diagnostic> findings;
  std::optional<Cached<HighlightConfig>> config = highlight_config_get(language);
  if (!config || text.size() > UINT32_MAX) return findings;
  TSParser* parser = ts_parser_new();
  if (ts_parser_set_language(parser, config->grammar)) {
    SyntaxBudget budget(text.size());
    TSTree* tree = parse_within(parser, nullptr, text, budget);
    if (tree) {
      collect_syntax_errors(ts_tree_root_node(tree), text, findings);
      ts_tree_delete(tree);
    }
  }
  ts_parser_delete(parser);
  return findings;
}

std::vector<Diagnostic> document_syntax_errors(const Document& document) {
  return syntax_errors_of_text(document.language, document.text);
}

}  // namespace zel::syntax
