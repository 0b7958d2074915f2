#include "zel/syntax/syntax_errors.h"

#include <algorithm>
#include <string>

#include "query_cache.h"
#include "zel/syntax/budget.h"
#include "zel/utf8.h"

namespace zel::syntax {
namespace {

// Line starts, built at the first error so clean texts pay nothing.
// The line a node starts on, without its LF and one CR before it; empty for the piece after a
// final LF, which is no line. Points count columns in bytes, so the line starts `column` bytes back.
std::string_view line_of(std::string_view text, TSNode node) {
  const std::uint32_t at = ts_node_start_byte(node), column = ts_node_start_point(node).column;
  const std::size_t start = at >= column ? at - column : 0;
  if (start >= text.size()) return {};
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) return text.substr(start);
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

// Characters before byte b of the line, b first clamped and moved down to a character boundary.
std::uint64_t chars_before(std::string_view line, std::uint32_t b) {
  std::size_t at = std::min<std::size_t>(b, line.size());
  while (at > 0 && at < line.size() && utf8::is_continuation(static_cast<unsigned char>(line[at]))) --at;
  return utf8::char_count(line.substr(0, at));
}

void push_syntax_error(TSNode node, std::string_view text, std::string message, std::vector<Diagnostic>& out) {
  const TSPoint start = ts_node_start_point(node), end = ts_node_end_point(node);
  std::string_view line = line_of(text, node);
  const std::uint64_t start_col = chars_before(line, start.column);
  const std::uint64_t end_chars = end.row == start.row ? chars_before(line, end.column) : utf8::char_count(line);
  out.push_back({start.row, start_col, std::max(end_chars, start_col + 1), Severity::Error, std::move(message)});
}

}  // namespace

void collect_syntax_errors(TSNode node, std::string_view text, std::vector<Diagnostic>& findings) {
  // Pre-order walk with a cursor: deep trees need no recursion, wide nodes no quadratic child look-ups.
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  while (findings.size() < kMaxSyntaxErrors) {
    TSNode current = ts_tree_cursor_current_node(&cursor);
    bool descend = false;
    if (ts_node_is_error(current)) {
      push_syntax_error(current, text, "syntax error", findings);
    } else {
      if (ts_node_is_missing(current)) {
        push_syntax_error(current, text, "missing `" + std::string(ts_node_type(current)) + "`", findings);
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
