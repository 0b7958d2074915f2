/*
 * Produces syntax findings from two sources: the tokenizer's recorded errors come first, then a
 * tree-sitter parse adds findings on lines that have none yet. A large text without tokenizer
 * errors is cut at top-level statements and its pieces are parsed by several workers. Each piece
 * reports offsets relative to its own start, which are shifted back before the results are joined
 * in text order. The work can also be started as a future that runs beside the style rules.
 */
#include "python/syntax_check.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <system_error>
#include <set>
#include <string>

#include "zel/heap.h"
#include "zel/syntax/budget.h"
#include "zel/syntax/grammar.h"
#include "zel/workers.h"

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
  // A missing node is a token the parser inserted to recover, so it covers no text and the finding
  // is an empty range where the token was expected.
  if (ts_node_is_missing(node)) {
    const std::uint32_t at = ts_node_start_byte(node);
    out.push_back(syntax_finding(at, at, std::string("Expected '") + ts_node_type(node) + "'"));
    return;
  }
  if (ts_node_is_error(node)) {
    out.push_back(syntax_finding(ts_node_start_byte(node), ts_node_end_byte(node), "Invalid syntax"));
    return;
  }
  // A subtree without errors is cut off here, so the walk visits only the branches that lead to a
  // fault and their direct children.
  if (!ts_node_has_error(node)) return;
  const std::uint32_t n = ts_node_child_count(node);
  for (std::uint32_t i = 0; i < n; ++i) collect(ts_node_child(node, i), out);
}

std::vector<Finding> parse_piece(TSParser* parser, std::string_view text, std::uint32_t base) {
  std::vector<Finding> out;
  syntax::SyntaxBudget budget(text.size());
  std::unique_ptr<TSTree, decltype(&ts_tree_delete)> tree(syntax::parse_within(parser, nullptr, text, budget),
                                                          ts_tree_delete);
  // Without a tree the piece contributes no findings, so a parse that did not complete looks the
  // same as one without errors.
  if (!tree) return out;
  collect(ts_tree_root_node(tree.get()), out);
  for (auto& f : out) {
    // An error at byte 10 of a piece that starts at 50000 belongs at 50010 in the buffer.
    f.range->start += base;
    f.range->end += base;
  }
  return out;
}

// Offsets where a top-level statement starts that continues none before it: the text can be
// parsed in pieces cut there, which keeps each syntax tree small and lets the pieces run at once.
std::vector<std::uint32_t> piece_starts(const Source& src, std::size_t target) {
  // The first cut is at 0 even when the text opens with comments, so the pieces together cover the
  // whole text.
  std::vector<std::uint32_t> cuts{0};
  bool after_decorator = false;
  for (const LogicalLine& ll : src.logical) {
    if (!ll.has_code) continue;
    const std::uint32_t i = first_code(src, ll);
    const auto head = src.str(i);
    const bool continues = head == "else" || head == "elif" || head == "except" || head == "finally";
    const std::uint32_t at = src.lines.line_start(ll.start_line);
    // `else` and its kin need the statement before them, and a decorator needs the definition
    // after it; cutting there would create errors the text does not have. A piece closes only once
    // it has reached `target` bytes, so one long statement can make it much larger.
    if (ll.indent_level == 0 && !continues && !after_decorator && at - cuts.back() >= target) cuts.push_back(at);
    after_decorator = ll.indent_level == 0 && head == "@";
  }
  return cuts;
}

std::vector<Finding> tree_errors(const Source& src, std::string_view text) {
  const TSLanguage* lang = syntax::grammar_language(syntax::Grammar::Python);
  if (!lang) return {};
  constexpr std::size_t kPiece = 48 * 1024;
  // Tokenizer errors such as an unclosed bracket can make logical lines run together, which leaves
  // their starts unfit as cuts. The text is then parsed whole.
  const auto cuts = src.stream.errors.empty() ? piece_starts(src, kPiece) : std::vector<std::uint32_t>{0};
  const std::size_t pieces = cuts.size();
  std::vector<std::vector<Finding>> found(pieces);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    std::unique_ptr<TSParser, decltype(&ts_parser_delete)> parser(ts_parser_new(), ts_parser_delete);
    if (!ts_parser_set_language(parser.get(), lang)) return;
    // The atomic increment gives each index to one worker, which alone writes `found[k]`, so no
    // lock is needed. Each worker also has its own parser, because a parser holds state while it
    // runs.
    for (std::size_t k = next++; k < pieces; k = next++) {
      const std::uint32_t a = cuts[k];
      const std::uint32_t b = k + 1 < pieces ? cuts[k + 1] : static_cast<std::uint32_t>(text.size());
      found[k] = parse_piece(parser.get(), text.substr(a, b - a), a);
    }
  };
  run_on_workers(pieces, work);
  std::vector<Finding> out;
  for (auto& v : found) out.insert(out.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
  return out;
}

}  // namespace

std::vector<Finding> syntax_errors(const Source& src) {
  keep_freed_memory();
  std::vector<Finding> out;
  for (const auto& e : src.stream.errors) out.push_back(syntax_finding(e.start, e.end, e.message));
  // One finding per line is enough: the tokenizer's message names the cause better.
  std::set<std::uint32_t> lines;
  // Seeds the lines already reported. Tokenizer errors are not thinned out among themselves; only
  // the tree's findings are held against this set.
  for (const auto& f : out) lines.insert(src.lines.line_of(f.range->start));
  // The grammar ends lines at LF only; a lone CR becomes LF, which keeps every offset.
  std::string parsed;
  std::string_view text = src.text;
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) {
    if (i + 1 < text.size() && text[i + 1] == '\n') continue;
    // The copy is made at the first lone CR, so most buffers are parsed in place. One byte
    // replaces one byte, so cuts computed from `src` still fit the copy.
    if (parsed.empty()) parsed.assign(src.text);
    parsed[i] = '\n';
  }
  if (!parsed.empty()) text = parsed;
  // The insert both tests and records the line, so of several tree errors on one line the first is
  // kept.
  for (auto& f : tree_errors(src, text))
    if (lines.insert(src.lines.line_of(f.range->start)).second) out.push_back(std::move(f));
  return out;
}

std::future<std::vector<Finding>> start_syntax_errors(const Source& src) {
  try {
    return std::async(std::launch::async, [&src] { return syntax_errors(src); });
  } catch (const std::system_error&) {
    // If no thread can be started, the check runs on the thread that asks for the result. Both
    // ways capture `src` by reference.
    return std::async(std::launch::deferred, [&src] { return syntax_errors(src); });
  }
}

}  // namespace zel::diag::py
