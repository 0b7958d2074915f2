#include "highlight_events.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// None when the budget ran out.
std::optional<std::vector<Capture>> winning_highlights(const HighlightConfig& config, TSNode root, std::string_view text,
                                                       SyntaxBudget& budget) {
  std::vector<Capture> all;
  all.reserve(text.size() / 3);
  std::uint32_t seq = 0;
  const bool whole = for_each_capture(*config.query, root, text, 0, 0, budget,
                                      [&](TSNode node, std::uint32_t index, std::uint32_t pattern) {
                                        std::uint32_t s = ts_node_start_byte(node), e = ts_node_end_byte(node);
                                        if (s >= e) return;  // zero-width nodes colour nothing
                                        all.push_back({s, e, pattern, seq++, node.id, config.recognised[index]});
                                      });
  if (!whole) return std::nullopt;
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

bool run_highlighter(const Cached<HighlightConfig>& config, std::string_view text, HighlightSink& sink) {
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
  std::optional<std::vector<Capture>> winners = winning_highlights(*config.value, ts_tree_root_node(tree), text, budget);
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
