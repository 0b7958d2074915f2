#include "zel/syntax/session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iterator>
#include <system_error>
#include <utility>

#include "query_cache.h"
#include "zel/syntax/syntax_errors.h"
#include "zel/lines.h"
#include "zel/utf8.h"

namespace zel::syntax {
namespace {

// Marks an unpainted byte; roles proper are 1..8.
constexpr std::uint8_t kNoRole = kUnpainted;

bool is_boundary(std::string_view s, std::size_t i) {
  return i >= s.size() || !utf8::is_continuation(static_cast<unsigned char>(s[i]));
}

// A keystroke's text is a few megabytes that differ in a few bytes: the common ends are found
// eight bytes at a time.
std::uint64_t word_at(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

std::size_t common_prefix(std::string_view a, std::string_view b, std::size_t limit) {
  std::size_t p = 0;
  while (p + 8 <= limit && word_at(a.data() + p) == word_at(b.data() + p)) p += 8;
  while (p < limit && a[p] == b[p]) ++p;
  return p;
}

std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
  std::size_t s = 0;
  while (s + 8 <= limit && word_at(a.data() + a.size() - s - 8) == word_at(b.data() + b.size() - s - 8)) s += 8;
  while (s < limit && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  return s;
}

// The point at byte `to` of text, from the point `from_point` at byte `from`.
TSPoint point_after(std::string_view text, std::uint32_t from, TSPoint from_point, std::uint32_t to) {
  const std::string_view span = text.substr(from, to - from);
  const std::size_t last_lf = span.rfind('\n');
  if (last_lf == std::string_view::npos) return {from_point.row, from_point.column + (to - from)};
  return {from_point.row + static_cast<std::uint32_t>(utf8::count_lf(span)), static_cast<std::uint32_t>(span.size() - last_lf - 1)};
}

// The line starts of a text after `edit`, from those of the text before it: the starts before the
// edit stay, those after it move by the edit's growth, and only the edited bytes are searched.
void move_line_starts(std::vector<std::uint32_t>& starts, std::string_view text, const TextEdit& edit) {
  const auto kept = std::upper_bound(starts.begin(), starts.end(), edit.start);
  const auto after = std::upper_bound(kept, starts.end(), edit.old_end);
  std::vector<std::uint32_t> moved;
  moved.reserve(starts.size() + 16);
  moved.insert(moved.end(), starts.begin(), kept);
  const std::string_view edited = text.substr(edit.start, edit.new_end - edit.start);
  for (std::size_t at = edited.find('\n'); at != std::string_view::npos; at = edited.find('\n', at + 1)) {
    moved.push_back(edit.start + static_cast<std::uint32_t>(at) + 1);
  }
  const std::uint32_t grown = edit.new_end - edit.old_end;  // modulo 2^32: a shrink adds back
  for (auto it = after; it != starts.end(); ++it) moved.push_back(*it + grown);
  starts = std::move(moved);
}

// Runs of equal role over one line's bytes, in character columns; unpainted bytes give nothing.
std::vector<LineSpan> role_runs(std::string_view line, const std::uint8_t* roles) {
  std::vector<LineSpan> runs;
  std::uint32_t col = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (utf8::is_continuation(static_cast<unsigned char>(line[i]))) continue;
    const std::uint8_t r = roles[i];
    if (r != kNoRole) {
      if (!runs.empty() && runs.back().end == col && static_cast<std::uint8_t>(runs.back().role) == r) {
        ++runs.back().end;
      } else {
        runs.push_back({col, col + 1, static_cast<TokenRole>(r)});
      }
    }
    ++col;
  }
  return runs;
}

// Moves the cursor, standing on `node`, to its first child that ends after `byte`. The library's
// own search gives up where the byte falls in a hidden token that closes a hidden list (the line
// end after a shell command), though a later child reaches past it; then the children are walked.
bool goto_first_child_ending_after(TSTreeCursor* cursor, TSNode node, std::uint32_t byte) {
  if (ts_tree_cursor_goto_first_child_for_byte(cursor, byte) >= 0) return true;
  const std::uint32_t count = ts_node_child_count(node);
  if (count == 0 || ts_node_end_byte(ts_node_child(node, count - 1)) <= byte) return false;
  if (!ts_tree_cursor_goto_first_child(cursor)) return false;
  while (ts_node_end_byte(ts_tree_cursor_current_node(cursor)) <= byte) {
    if (!ts_tree_cursor_goto_next_sibling(cursor)) {
      ts_tree_cursor_goto_parent(cursor);
      return false;
    }
  }
  return true;
}

// The differing children can miss a node whose extent changed around an error; any node of either
// tree that starts inside [lo, hi] is repainted whole. Nodes starting before lo are only entered.
void reach_of_nodes_starting_in(TSNode node, std::uint32_t lo, std::uint32_t hi, std::uint32_t& reach) {
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  if (goto_first_child_ending_after(&cursor, node, lo)) {
    do {
      TSNode child = ts_tree_cursor_current_node(&cursor);
      const std::uint32_t s = ts_node_start_byte(child), e = ts_node_end_byte(child);
      if (s > hi) break;
      if (s >= lo) {
        reach = std::max(reach, e);
      } else {
        reach_of_nodes_starting_in(child, lo, hi, reach);
      }
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

// A node's id is the slot where its parent keeps it: a word that is either the address of the
// subtree or, for a small token, the token itself with its lowest bit set. One address in both
// trees is a subtree the new parse took over from the old one (slots of a rebuilt parent differ,
// so the word is compared, not the slot). A token is the same only outside the edit, where its
// text is the old one.
std::uint64_t subtree_word(TSNode node) {
  std::uint64_t word;
  std::memcpy(&word, node.id, sizeof word);
  return word;
}

// What comparing a child of the old tree with one of the new needs, read once: a long list's
// children are compared from both ends, and the old tree's are read on another thread.
struct Child {
  TSNode node;
  std::uint32_t start, end;
  std::uint64_t word;
  TSSymbol symbol;
  bool leaf, missing;
};

Child child_record(TSNode node) {
  return {node, ts_node_start_byte(node), ts_node_end_byte(node), subtree_word(node), ts_node_symbol(node),
          ts_node_child_count(node) == 0, ts_node_is_missing(node)};
}

std::vector<Child> children_of(TSNode node) {
  std::vector<Child> out;
  out.reserve(ts_node_child_count(node));
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.push_back(child_record(ts_tree_cursor_current_node(&cursor)));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
  return out;
}

bool same_node(const Child& a, const Child& b, std::uint32_t edit_start, std::uint32_t edit_end) {
  if (a.start != b.start || a.end != b.end || a.symbol != b.symbol) return false;
  const bool outside_edit = a.end <= edit_start || a.start >= edit_end;
  if (a.node.id != b.node.id && a.word != b.word) return a.leaf && b.leaf && outside_edit && a.missing == b.missing;
  return (a.word & 1) == 0 || outside_edit;
}

// A list this long (a long file's top-level items, a long array) takes milliseconds to walk.
constexpr std::uint32_t kLongList = 1024;

// The children of the old tree's nodes that hold the edit and have long lists, read on a helper
// thread while the parser reads the same tree (from a copy of it: a tree is not shared between
// threads, its nodes are). Reading counts no references, which the parser changes meanwhile.
class OldLists {
 public:
  OldLists(const TSTree* old_tree, std::uint32_t byte) : copy_(ts_tree_copy(old_tree)) {
    try {
      done_ = std::async(std::launch::async, [this, byte] { list_along(ts_tree_root_node(copy_), byte); });
    } catch (const std::system_error&) {
      // No thread: the lists are walked when they are needed.
    }
  }
  ~OldLists() {
    if (done_.valid()) done_.wait();
    ts_tree_delete(copy_);
  }
  OldLists(const OldLists&) = delete;
  OldLists& operator=(const OldLists&) = delete;

  void wait() {
    if (done_.valid()) done_.get();
  }
  // The children of `node` of the old tree (`is_root`: the tree's root, whose id is the tree's own)
  // when they were listed. Call wait() first.
  const std::vector<Child>* find(TSNode node, bool is_root) const {
    for (const auto& [id, children] : lists_) {
      if (is_root ? id == nullptr : id == node.id) return &children;
    }
    return nullptr;
  }

 private:
  void list_along(TSNode node, std::uint32_t byte) {
    for (bool root = true;; root = false) {
      if (ts_node_child_count(node) >= kLongList) lists_.emplace_back(root ? nullptr : node.id, children_of(node));
      TSTreeCursor cursor = ts_tree_cursor_new(node);
      const bool deeper = goto_first_child_ending_after(&cursor, node, byte);
      const TSNode child = ts_tree_cursor_current_node(&cursor);
      ts_tree_cursor_delete(&cursor);
      if (!deeper) return;
      node = child;
    }
  }

  TSTree* copy_;
  std::vector<std::pair<const void*, std::vector<Child>>> lists_;
  std::future<void> done_;
};

// Deletes a tree on a helper thread (in turn when there is none), waited for when it goes. Deleting
// counts down the references of nodes other trees share, so nothing may count them meanwhile: no
// parse and no other deletion.
class TreeDeletion {
 public:
  explicit TreeDeletion(TSTree* tree) {
    if (!tree) return;
    try {
      done_ = std::async(std::launch::async, [tree] { ts_tree_delete(tree); });
    } catch (const std::system_error&) {
      ts_tree_delete(tree);
    }
  }
  ~TreeDeletion() { wait(); }
  TreeDeletion(const TreeDeletion&) = delete;
  TreeDeletion& operator=(const TreeDeletion&) = delete;
  void wait() {
    if (done_.valid()) done_.wait();
  }

 private:
  std::future<void> done_;
};

void widen(std::uint32_t& lo, std::uint32_t& hi, TSNode node) {
  lo = std::min(lo, ts_node_start_byte(node));
  hi = std::max(hi, ts_node_end_byte(node));
}

// Widens [lo, hi] over the nodes where the new tree differs from the old one (edited to the new
// text's positions). Children both trees share from the front and from the back are passed over;
// between them, children of one extent and symbol in both are compared in turn, as the parser
// builds again what it may not take over (an error region, a node made while a parse was
// ambiguous) though it often comes out the same. Only children that do not line up are widened
// over whole. This walks a few child lists, where comparing the whole trees costs as much as a
// parse of a long file.
void widen_over_differences(TSNode old_root, TSNode new_root, std::uint32_t edit_start, std::uint32_t edit_end,
                            const OldLists& listed, std::uint32_t& lo, std::uint32_t& hi) {
  std::vector<std::pair<TSNode, TSNode>> pending{{old_root, new_root}};
  while (!pending.empty()) {
    const auto [old_node, new_node] = pending.back();
    pending.pop_back();
    // The old tree was edited to the new positions, so a node that kept its shape kept its extent.
    // A token is repainted whole: its role can hang on all of its text.
    if (ts_node_symbol(old_node) != ts_node_symbol(new_node) ||
        ts_node_start_byte(old_node) != ts_node_start_byte(new_node) ||
        ts_node_end_byte(old_node) != ts_node_end_byte(new_node) || ts_node_child_count(old_node) == 0 ||
        ts_node_child_count(new_node) == 0) {
      widen(lo, hi, old_node);
      widen(lo, hi, new_node);
      continue;
    }
    const std::vector<Child>* known = listed.find(old_node, old_node.id == old_root.id);
    const std::vector<Child> own = known ? std::vector<Child>{} : children_of(old_node);
    const std::vector<Child>& a = known ? *known : own;
    const std::vector<Child> b = children_of(new_node);
    const std::size_t m = std::min(a.size(), b.size());
    std::size_t p = 0;
    while (p < m && same_node(a[p], b[p], edit_start, edit_end)) ++p;
    std::size_t s = 0;
    while (s < m - p && same_node(a[a.size() - 1 - s], b[b.size() - 1 - s], edit_start, edit_end)) ++s;
    std::size_t i = p, j = p;
    while (i + s < a.size() && j + s < b.size()) {
      const Child& x = a[i];
      const Child& y = b[j];
      if (x.start == y.start && x.end == y.end && x.symbol == y.symbol) {
        if (!same_node(x, y, edit_start, edit_end)) pending.emplace_back(x.node, y.node);
        ++i;
        ++j;
        continue;
      }
      widen(lo, hi, x.node);
      widen(lo, hi, y.node);
      if (x.end <= y.end) ++i;
      if (y.end <= x.end) ++j;
    }
    for (; i + s < a.size(); ++i) widen(lo, hi, a[i].node);
    for (; j + s < b.size(); ++j) widen(lo, hi, b[j].node);
  }
}

// Runs run(node) on the root's children that reach [begin, end) rather than on the root, while it
// returns true: no highlight pattern matches the root itself (unless it is an error node, which is
// run on whole), and a query cursor at the root steps through every one of its children to find
// the few the range reaches. False when a run returned false.
template <class Run>
bool run_on_children_reaching(TSNode root, std::uint32_t begin, std::uint32_t end, Run&& run) {
  if (ts_node_is_error(root)) return run(root);
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  bool whole = true;
  if (goto_first_child_ending_after(&cursor, root, begin)) {
    do {
      const TSNode child = ts_tree_cursor_current_node(&cursor);
      if (ts_node_start_byte(child) >= end) break;
      whole = run(child);
    } while (whole && ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
  return whole;
}

template <class Fn>
bool for_each_capture_reaching(const Query& query, TSNode root, std::string_view text, std::uint32_t begin,
                               std::uint32_t end, SyntaxBudget& budget, Fn&& fn) {
  return run_on_children_reaching(
      root, begin, end, [&](TSNode node) { return for_each_capture(query, node, text, begin, end, budget, fn); });
}

// A pattern can colour a node by what stands beside it (a name is a function where an arrow
// function is assigned to it): every node captured by a match that reaches [lo, hi] in either tree
// is repainted too, though the node itself is the same in both.
void widen_over_matches(const Query& query, TSNode old_root, TSNode new_root, std::string_view text,
                        SyntaxBudget& budget, std::uint32_t& lo, std::uint32_t& hi) {
  if (hi <= lo) return;
  const std::uint32_t begin = lo, end = hi;
  auto widen_over_captures = [&](const TSQueryMatch& match) {
    for (std::uint16_t k = 0; k < match.capture_count; ++k) widen(lo, hi, match.captures[k].node);
  };
  for (const TSNode root : {old_root, new_root}) {
    if (!run_on_children_reaching(root, begin, end, [&](TSNode node) {
          return for_each_match(query, node, text, begin, end, budget, widen_over_captures);
        }))
      return;
  }
}

// `old_starts`: the old text's line starts, when known, which place the edit without counting lines.
TextEdit edit_of(std::string_view old_text, std::string_view new_text, const std::vector<std::uint32_t>* old_starts) {
  const std::size_t m = std::min(old_text.size(), new_text.size());
  std::size_t p = common_prefix(old_text, new_text, m);
  while (p > 0 && (!is_boundary(old_text, p) || !is_boundary(new_text, p))) --p;
  std::size_t s = common_suffix(old_text, new_text, m - p);
  while (s > 0 && (!is_boundary(old_text, old_text.size() - s) || !is_boundary(new_text, new_text.size() - s))) --s;
  TextEdit edit;
  edit.start = static_cast<std::uint32_t>(p);
  edit.old_end = static_cast<std::uint32_t>(old_text.size() - s);
  edit.new_end = static_cast<std::uint32_t>(new_text.size() - s);
  // The texts agree before the start, so both ends are counted on from the start's point.
  if (old_starts) {
    const auto row = static_cast<std::uint32_t>(line_of(*old_starts, edit.start));
    edit.start_point = {row, edit.start - (*old_starts)[row]};
  } else {
    edit.start_point = point_after(old_text, 0, {0, 0}, edit.start);
  }
  edit.old_end_point = point_after(old_text, edit.start, edit.start_point, edit.old_end);
  edit.new_end_point = point_after(new_text, edit.start, edit.start_point, edit.new_end);
  return edit;
}

}  // namespace

TextEdit edit_between(std::string_view old_text, std::string_view new_text) {
  return edit_of(old_text, new_text, nullptr);
}

LineChange change_between(const LineSpans& old, const LineSpans& now) {
  const std::size_t m = std::min(old.size(), now.size());
  std::size_t p = 0;
  while (p < m && old[p] == now[p]) ++p;
  std::size_t s = 0;
  while (s < m - p && old[old.size() - 1 - s] == now[now.size() - 1 - s]) ++s;
  return {p, old.size() - s, now.size() - s};
}

LineChange chained(const LineChange& first, const LineChange& second) {
  // In the lines between the two, the changed ones run from the earlier start to the later end.
  const std::size_t middle_end = std::max(first.new_end, second.old_end);
  return {std::min(first.first, second.first), middle_end - first.new_end + first.old_end,
          middle_end - second.old_end + second.new_end};
}

std::unique_ptr<AnalysisSession> AnalysisSession::create(Language language) {
  std::optional<Cached<SessionQuery>> cached = query_cache_get(language);
  if (!cached) return nullptr;
  std::unique_ptr<AnalysisSession> session(new AnalysisSession());
  session->parser_ = ts_parser_new();
  if (!ts_parser_set_language(session->parser_, cached->grammar)) return nullptr;
  session->query_ = cached->value;
  return session;
}

AnalysisSession::~AnalysisSession() {
  if (tree_) ts_tree_delete(tree_);
  if (retired_) ts_tree_delete(retired_);
  if (parser_) ts_parser_delete(parser_);
}

AnalysisSession::Update AnalysisSession::update(std::string_view text) {
  if (text.size() > UINT32_MAX) {
    text_ = std::string(text);
    starts_.clear();
    lines_.clear();
    errors_.clear();
    if (retired_) ts_tree_delete(std::exchange(retired_, nullptr));
    if (tree_) ts_tree_delete(tree_);
    tree_ = nullptr;
    recovered_ = false;
    return {};
  }
  std::optional<TextEdit> edit;
  std::optional<OldLists> listed;
  if (tree_ && text != text_) {
    edit = edit_of(text_, text, starts_.empty() ? nullptr : &starts_);
    TSInputEdit e{edit->start, edit->old_end, edit->new_end, edit->start_point, edit->old_end_point,
                  edit->new_end_point};
    ts_tree_edit(tree_, &e);
    listed.emplace(tree_, edit->start);
  }
  SyntaxBudget budget(text.size());
  TSTree* previous = tree_;
  tree_ = parse_within(parser_, previous, text, budget);
  // The tree before the last update goes while this one is compared and painted.
  TreeDeletion deleting(std::exchange(retired_, nullptr));
  text_.assign(text);
  if (edit && !starts_.empty()) {
    move_line_starts(starts_, text_, *edit);
  } else {
    starts_ = line_starts(text_);
  }
  // Past the budget the session holds no tree, and the next update parses from scratch.
  auto give_up = [&]() -> Update {
    deleting.wait();
    if (previous) ts_tree_delete(previous);
    if (tree_) ts_tree_delete(tree_);
    tree_ = nullptr;
    lines_.clear();
    errors_.clear();
    recovered_ = false;
    return {};
  };
  if (!tree_) return give_up();
  // Even an unedited old tree counts: the parser takes its error regions apart and parses them again,
  // and what it makes of them can hold no error where a fresh parse finds one.
  recovered_ = previous && (recovered_ || ts_node_has_error(ts_tree_root_node(previous)) ||
                            ts_node_has_error(ts_tree_root_node(tree_)));

  const std::vector<std::uint32_t>& starts = starts_;
  const std::size_t n = starts.size();
  std::optional<LineChange> change;
  if (edit && previous) {
    std::uint32_t lo = edit->start, hi = edit->new_end;
    listed->wait();
    widen_over_differences(ts_tree_root_node(previous), ts_tree_root_node(tree_), edit->start, edit->new_end, *listed,
                           lo, hi);
    hi = std::min<std::uint32_t>(hi, static_cast<std::uint32_t>(text_.size()));
    std::uint32_t reach = hi;
    reach_of_nodes_starting_in(ts_tree_root_node(tree_), lo, hi, reach);
    reach_of_nodes_starting_in(ts_tree_root_node(previous), lo, hi, reach);
    hi = std::min<std::uint32_t>(reach, static_cast<std::uint32_t>(text_.size()));
    widen_over_matches(*query_->query, ts_tree_root_node(previous), ts_tree_root_node(tree_), text_, budget, lo, hi);
    hi = std::min<std::uint32_t>(hi, static_cast<std::uint32_t>(text_.size()));
    const std::size_t g = line_of(starts, lo);
    const std::size_t h = std::min(n - 1, line_of(starts, hi));
    const auto u = static_cast<std::ptrdiff_t>(lines_.size());
    const std::ptrdiff_t i = u + static_cast<std::ptrdiff_t>(h) - static_cast<std::ptrdiff_t>(n);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(g) + (u - i - 1) + static_cast<std::ptrdiff_t>(h - g + 1);
    if (static_cast<std::ptrdiff_t>(g) <= i && i < u && count == static_cast<std::ptrdiff_t>(n)) {
      std::optional<LineSpans> painted = paint_lines(starts, g, h, budget);
      if (!painted) return give_up();
      LineSpans& fresh = *painted;
      change = narrowed(LineChange{g, static_cast<std::size_t>(i) + 1, h + 1}, fresh,
                        LineChange{line_of(starts, edit->start), 0, line_of(starts, edit->new_end) + 1});
      LineSpans next;
      next.reserve(n);
      std::move(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(g), std::back_inserter(next));
      std::move(fresh.begin(), fresh.end(), std::back_inserter(next));
      std::move(lines_.begin() + i + 1, lines_.end(), std::back_inserter(next));
      lines_ = std::move(next);
      last_repainted_ = h - g + 1;
    }
  }
  if (!change) {
    std::optional<LineSpans> painted = paint_lines(starts, 0, n - 1, budget);
    if (!painted) return give_up();
    lines_ = std::move(*painted);
    last_repainted_ = n;
  }
  // Deleted while the next update is compared and painted.
  retired_ = previous;

  errors_.clear();
  collect_syntax_errors(ts_tree_root_node(tree_), text_, errors_);
  Update out;
  out.parsed = true;
  out.errors = errors_;
  out.change = change;
  return out;
}

LineChange AnalysisSession::narrowed(LineChange painted, const LineSpans& fresh, LineChange edited) const {
  // Lines outside the edit kept their text: where their spans are the old ones too, they did not change.
  LineChange out = painted;
  auto fresh_at = [&](std::size_t line) -> const std::vector<LineSpan>& { return fresh[line - painted.first]; };
  while (out.first < edited.first && out.first < out.new_end && out.first < out.old_end &&
         fresh_at(out.first) == lines_[out.first]) {
    ++out.first;
  }
  while (out.new_end > std::max(out.first, edited.new_end) && out.old_end > out.first &&
         fresh_at(out.new_end - 1) == lines_[out.old_end - 1]) {
    --out.new_end;
    --out.old_end;
  }
  return out;
}

std::optional<LineSpans> AnalysisSession::paint_lines(const std::vector<std::uint32_t>& starts, std::size_t first,
                                                      std::size_t last, SyntaxBudget& budget, bool from_root) const {
  const std::string_view text = text_;
  auto line_end = [&](std::size_t line) -> std::uint32_t {
    return line + 1 < starts.size() ? starts[line + 1] - 1 : static_cast<std::uint32_t>(text.size());
  };
  const std::uint32_t begin = starts[first];
  const std::uint32_t end = std::max(begin, line_end(last));
  // One role byte per text byte of the range; LFs are never painted.
  std::vector<std::uint8_t> roles(end - begin, kNoRole);

  auto paint = [&](std::uint32_t b, std::uint32_t c, std::uint8_t role) {
    b = std::max(b, begin);
    c = std::min(c, end);
    for (std::uint32_t k = b; k < c; ++k) {
      if (text[k] != '\n') roles[k - begin] = role;
    }
  };

  // Skip the query for an empty range: a zero end would mean no limit to the cursor.
  if (end > begin) {
    struct Remembered {
      const void* id = nullptr;
      std::uint32_t start = 0, end = 0;
    } remembered;
    bool seen_any = false;
    std::uint8_t previous = kNoRole;
    auto take = [&](TSNode node, std::uint32_t capture, std::uint32_t) {
      const std::uint8_t role = query_->roles[capture];
      const std::uint32_t s = ts_node_start_byte(node), e = ts_node_end_byte(node);
      if (!seen_any || node.id != remembered.id || s != remembered.start || e != remembered.end) {
        if (seen_any && previous != kNoRole) paint(remembered.start, remembered.end, previous);
        remembered = {node.id, s, e};
        seen_any = true;
      }
      previous = role;
    };
    const TSNode root = ts_tree_root_node(tree_);
    if (!(from_root ? for_each_capture(*query_->query, root, text, begin, end, budget, take)
                    : for_each_capture_reaching(*query_->query, root, text, begin, end, budget, take)))
      return std::nullopt;
    if (seen_any && previous != kNoRole) paint(remembered.start, remembered.end, previous);
  }

  LineSpans out;
  out.reserve(last - first + 1);
  for (std::size_t line = first; line <= last; ++line) {
    const std::uint32_t ls = starts[line], le = line_end(line);
    out.push_back(role_runs(text.substr(ls, le - ls), roles.data() + (ls - begin)));
  }
  return out;
}

LineSpans AnalysisSession::repaint_all() const {
  if (!tree_) return {};
  SyntaxBudget budget(text_.size());
  return paint_lines(starts_, 0, starts_.size() - 1, budget, true).value_or(LineSpans{});
}

std::string AnalysisSession::tree_text() const {
  if (!tree_) return {};
  char* raw = ts_node_string(ts_tree_root_node(tree_));
  std::string out = raw;
  std::free(raw);
  return out;
}

std::size_t AnalysisSession::memory_bytes() const {
  std::size_t bytes = sizeof(*this) + text_.capacity() + starts_.capacity() * sizeof(std::uint32_t) +
                      lines_.capacity() * sizeof(std::vector<LineSpan>);
  for (const auto& line : lines_) bytes += line.capacity() * sizeof(LineSpan);
  if (tree_) {
    // The tree's node storage is not exposed; count the nodes and charge a typical node size.
    TSTreeCursor cursor = ts_tree_cursor_new(ts_tree_root_node(tree_));
    std::size_t nodes = 1;
    while (true) {
      if (ts_tree_cursor_goto_first_child(&cursor) || ts_tree_cursor_goto_next_sibling(&cursor)) {
        ++nodes;
        continue;
      }
      bool moved = false;
      while (ts_tree_cursor_goto_parent(&cursor)) {
        if (ts_tree_cursor_goto_next_sibling(&cursor)) {
          moved = true;
          ++nodes;
          break;
        }
      }
      if (!moved) break;
    }
    ts_tree_cursor_delete(&cursor);
    bytes += nodes * 48;
  }
  return bytes;
}

}  // namespace zel::syntax
