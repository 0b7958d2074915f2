#include "highlight_events.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include "zel/workers.h"

namespace zel::syntax {
namespace {

struct Capture {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t pattern;
  std::uint32_t seq;  // cursor order, to keep the later of two captures by one pattern
  const void* node;
  std::optional<std::uint8_t> recognised;
};

// Among captures of one node the last pattern decides, even when its name colours nothing.
void resolve_group(std::vector<Capture>& group, std::vector<Capture>& out) {
  std::sort(group.begin(), group.end(), [](const Capture& a, const Capture& b) {
    if (a.node != b.node) return a.node < b.node;
    if (a.pattern != b.pattern) return a.pattern < b.pattern;
    return a.seq < b.seq;
  });
  const std::size_t first = out.size();
  for (std::size_t i = 0; i < group.size(); ++i) {
    bool last_of_node = i + 1 == group.size() || group[i + 1].node != group[i].node;
    if (last_of_node && group[i].recognised) out.push_back(group[i]);
  }
  // Outer nodes open first; for one range the later pattern is the inner highlight.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [](const Capture& a, const Capture& b) {
    if (a.end != b.end) return a.end > b.end;
    return a.pattern < b.pattern;
  });
  group.clear();
}

// Byte ranges [lo, hi) of consecutive children of the root, each about `chunk_bytes` long; empty
// when the text is queried whole.
std::vector<std::pair<std::uint32_t, std::uint32_t>> query_chunks(TSNode root, std::size_t text_size,
                                                                  std::size_t chunk_bytes) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> chunks;
  if (text_size < 2 * chunk_bytes) return chunks;
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    std::uint32_t lo = 0;
    while (ts_tree_cursor_goto_next_sibling(&cursor)) {
      const std::uint32_t at = ts_node_start_byte(ts_tree_cursor_current_node(&cursor));
      if (at - lo >= chunk_bytes) {
        chunks.emplace_back(lo, at);
        lo = at;
      }
    }
    if (!chunks.empty()) chunks.emplace_back(lo, static_cast<std::uint32_t>(text_size));
  }
  ts_tree_cursor_delete(&cursor);
  if (chunks.size() < 2) chunks.clear();
  return chunks;
}

// Every capture in cursor order; none when the budget ran out. A large text is queried in chunks
// of the root's children on several threads: no highlight pattern matches the root itself, so
// each match lies within one child and each capture is found by the chunk holding its start.
std::optional<std::vector<Capture>> all_captures(const HighlightConfig& config, TSTree* tree, std::string_view text,
                                                 SyntaxBudget& budget, std::size_t chunk_bytes) {
  const auto chunks = query_chunks(ts_tree_root_node(tree), text.size(), chunk_bytes);
  auto run = [&](TSNode root, std::uint32_t lo, std::uint32_t hi, bool whole, std::vector<Capture>& out) {
    return for_each_capture(*config.query, root, text, whole ? 0 : lo, whole ? 0 : hi, budget,
                            [&](TSNode node, std::uint32_t index, std::uint32_t pattern) {
                              const std::uint32_t s = ts_node_start_byte(node), e = ts_node_end_byte(node);
                              if (s >= e) return;  // zero-width nodes colour nothing
                              if (!whole && (s < lo || s >= hi)) return;  // another chunk's
                              out.push_back({s, e, pattern, 0, node.id, config.recognised[index]});
                            });
  };
  std::vector<std::vector<Capture>> found(std::max<std::size_t>(1, chunks.size()));
  found[0].reserve(text.size() / 3 / found.size());
  bool whole_ok = true;
  if (chunks.empty()) {
    whole_ok = run(ts_tree_root_node(tree), 0, 0, true, found[0]);
  } else {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> cut{false};
    auto work = [&] {
      // Each thread reads its own copy of the tree, as the runtime asks.
      std::unique_ptr<TSTree, decltype(&ts_tree_delete)> copy(ts_tree_copy(tree), ts_tree_delete);
      for (std::size_t k = next++; k < chunks.size() && !cut; k = next++)
        if (!run(ts_tree_root_node(copy.get()), chunks[k].first, chunks[k].second, false, found[k])) cut = true;
    };
    run_on_workers(chunks.size(), work);
    whole_ok = !cut;
  }
  if (!whole_ok) return std::nullopt;
  std::vector<Capture> all = std::move(found[0]);
  for (std::size_t k = 1; k < found.size(); ++k) all.insert(all.end(), found[k].begin(), found[k].end());
  for (std::size_t i = 0; i < all.size(); ++i) all[i].seq = static_cast<std::uint32_t>(i);
  return all;
}

// None when the budget ran out.
std::optional<std::vector<Capture>> winning_highlights(const HighlightConfig& config, TSTree* tree,
                                                       std::string_view text, SyntaxBudget& budget,
                                                       std::size_t chunk_bytes) {
  std::optional<std::vector<Capture>> captures = all_captures(config, tree, text, budget, chunk_bytes);
  if (!captures) return std::nullopt;
  std::vector<Capture>& all = *captures;
  if (!std::is_sorted(all.begin(), all.end(), [](const Capture& a, const Capture& b) { return a.start < b.start; })) {
    std::stable_sort(all.begin(), all.end(), [](const Capture& a, const Capture& b) { return a.start < b.start; });
  }
  std::vector<Capture> out;
  out.reserve(all.size());
  std::vector<Capture> group;
  for (std::size_t i = 0; i < all.size(); ++i) {
    group.push_back(all[i]);
    if (i + 1 == all.size() || all[i + 1].start != all[i].start) resolve_group(group, out);
  }
  return out;
}

}  // namespace

bool run_highlighter(const Cached<HighlightConfig>& config, std::string_view text, HighlightSink& sink,
                     std::size_t chunk_bytes) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  TSParser* parser = ts_parser_new();
  if (!ts_parser_set_language(parser, config.grammar)) {
    ts_parser_delete(parser);
    return false;
  }
  SyntaxBudget budget(text.size());
  TSTree* tree = parse_within(parser, nullptr, text, budget);
  ts_parser_delete(parser);
  if (!tree) return false;
  std::optional<std::vector<Capture>> winners = winning_highlights(*config.value, tree, text, budget, chunk_bytes);
  ts_tree_delete(tree);
  if (!winners) return false;
  const std::vector<Capture>& highlights = *winners;

  std::vector<std::uint32_t> ends;  // open highlights, innermost last
  std::uint32_t pos = 0;
  auto advance_to = [&](std::uint32_t to) {
    if (pos < to) sink.source(pos, to);
    pos = std::max(pos, to);
  };
  for (const Capture& h : highlights) {
    while (!ends.empty() && ends.back() <= h.start) {
      advance_to(ends.back());
      ends.pop_back();
      sink.highlight_end();
    }
    advance_to(h.start);
    std::uint32_t end = ends.empty() ? h.end : std::min(h.end, ends.back());
    if (end <= h.start) continue;
    sink.highlight_start(*h.recognised);
    ends.push_back(end);
  }
  while (!ends.empty()) {
    advance_to(ends.back());
    ends.pop_back();
    sink.highlight_end();
  }
  advance_to(static_cast<std::uint32_t>(text.size()));
  return true;
}

}  // namespace zel::syntax
