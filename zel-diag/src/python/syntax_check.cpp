#include "python/syntax_check.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "zel/syntax/grammar.h"

namespace zel::diag::py {

namespace {

Finding syntax_finding(std::uint32_t start, std::uint32_t end, std::string message) {
  Finding f;
  f.kind = kInvalidSyntax;
  f.message = std::move(message);
  f.range = TextRange{start, end};
  f.level = Level::Error;
  return f;
}

// Error nodes outermost first; the inside of an error node is not searched again.
void collect(TSNode node, std::vector<Finding>& out) {
  if (ts_node_is_missing(node)) {
    const std::uint32_t at = ts_node_start_byte(node);
    out.push_back(syntax_finding(at, at, std::string("Expected '") + ts_node_type(node) + "'"));
    return;
  }
  if (ts_node_is_error(node)) {
    out.push_back(syntax_finding(ts_node_start_byte(node), ts_node_end_byte(node), "Invalid syntax"));
    return;
  }
  if (!ts_node_has_error(node)) return;
  const std::uint32_t n = ts_node_child_count(node);
  for (std::uint32_t i = 0; i < n; ++i) collect(ts_node_child(node, i), out);
}

std::vector<Finding> tree_errors(std::string_view text) {
  std::vector<Finding> out;
  const TSLanguage* lang = syntax::grammar_language(syntax::Grammar::Python);
  if (!lang) return out;
  std::unique_ptr<TSParser, decltype(&ts_parser_delete)> parser(ts_parser_new(), ts_parser_delete);
  if (!ts_parser_set_language(parser.get(), lang)) return out;
  std::unique_ptr<TSTree, decltype(&ts_tree_delete)> tree(
      ts_parser_parse_string(parser.get(), nullptr, text.data(), static_cast<std::uint32_t>(text.size())), ts_tree_delete);
  if (!tree) return out;
  collect(ts_tree_root_node(tree.get()), out);
  return out;
}

}  // namespace

std::vector<Finding> syntax_errors(const Source& src) {
  std::vector<Finding> out;
  for (const auto& e : src.stream.errors) out.push_back(syntax_finding(e.start, e.end, e.message));
  // One finding per line is enough: the tokenizer's message names the cause better.
  std::set<std::uint32_t> lines;
  for (const auto& f : out) lines.insert(src.lines.line_of(f.range->start));
  // The grammar ends lines at LF only; a lone CR becomes LF, which keeps every offset.
  std::string parsed;
  std::string_view text = src.text;
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) {
    if (i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (parsed.empty()) parsed.assign(src.text);
    parsed[i] = '\n';
  }
  if (!parsed.empty()) text = parsed;
  for (auto& f : tree_errors(text))
    if (lines.insert(src.lines.line_of(f.range->start)).second) out.push_back(std::move(f));
  return out;
}

}  // namespace zel::diag::py
