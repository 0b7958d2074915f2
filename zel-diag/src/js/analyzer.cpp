/*
 * Walks the syntax tree once, calling for each node the rules registered for its grammar symbol,
 * and collects what they report in the context's pending list. After the walk the list is sorted,
 * signals silenced by a suppression comment are dropped, and the rest go to the callback one at a
 * time. Rules report through RuleContext::report and chain fixes on the Report it returns; a fix
 * claimed as safe is checked there and may be downgraded. Nothing reaches the callback before
 * every active rule has finished.
 */
#include "js/analyzer.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "js/scope.h"
#include "zel/lines.h"

namespace zel::diag::js {
namespace {

// (line silenced, category prefix) pairs from suppression comments.
std::set<std::pair<std::uint32_t, std::string>> suppressions(const SyntaxTree& tree,
                                                             const std::vector<std::uint32_t>& starts) {
  std::set<std::pair<std::uint32_t, std::string>> out;
  for (std::uint32_t i : tree.comments()) {
    Node c = tree.at(i);
    std::string_view t = c.text();
    auto at = t.find(kSuppressionMarker);
    if (at == std::string_view::npos) continue;
    t.remove_prefix(at + kSuppressionMarker.size());
    auto colon = t.find(':');
    // "lint/x/y: why" - the first ':' after the categories ends them.
    std::string_view cats = colon == std::string_view::npos ? t : t.substr(0, colon);
    const std::uint32_t line = line_of(starts, c.end()) + 1;
    std::size_t p = 0;
    while (p < cats.size()) {
      while (p < cats.size() && (cats[p] == ' ' || cats[p] == '\t')) ++p;
      std::size_t q = p;
      while (q < cats.size() && cats[q] != ' ' && cats[q] != '\t' && cats[q] != '\n' && cats[q] != '*') ++q;
      if (q > p) out.insert({line, std::string(cats.substr(p, q - p))});
      if (q == p) break;
      p = q;
    }
  }
  return out;
}

bool suppressed(const std::set<std::pair<std::uint32_t, std::string>>& sup, std::uint32_t line,
                const std::string& category) {
  // The empty string sorts before any other, so this lands on the first pair of the line.
  for (auto it = sup.lower_bound({line, std::string()}); it != sup.end() && it->first == line; ++it) {
    const std::string& p = it->second;
    // A prefix must end at a slash: "lint/a" silences "lint/a/b" but not "lint/ab/c".
    if (category == p || (category.size() > p.size() && category.compare(0, p.size(), p) == 0 && category[p.size()] == '/'))
      return true;
  }
  return false;
}

// Offers to insert a suppression comment above the line holding the offset. The edit is empty in
// width and sits at the line's start, and the copied indentation lines the comment up with the
// code it silences.
CodeAction suppression_action(std::string_view text, const std::vector<std::uint32_t>& starts,
                              std::uint32_t offset, std::string_view group, std::string_view rule) {
  const std::uint32_t ls = starts[line_of(starts, offset)];
  std::uint32_t ind = ls;
  while (ind < text.size() && (text[ind] == ' ' || text[ind] == '\t')) ++ind;
  std::string comment(text.substr(ls, ind - ls));
  comment += "// " + std::string(kSuppressionMarker) + " lint/" + std::string(group) + "/" + std::string(rule) +
             ": <explanation>\n";
  CodeAction a;
  a.category = "quickfix.suppressRule.inline." + std::string(group) + "." + std::string(rule);
  a.applicability = Applicability::Safe;
  a.rule = RuleName{group, rule};
  a.message = "Suppress rule lint/" + std::string(group) + "/" + std::string(rule);
  a.edits.push_back({ls, ls, std::move(comment)});
  return a;
}

}  // namespace

bool analyze(const SyntaxTree& tree, const std::vector<RulePair>& filter,
             const std::function<Flow(const Signal&)>& callback) {
  if (!tree.root()) return false;
  const std::vector<RuleSpec>& rules = all_rules();
  std::vector<std::uint16_t> active;
  for (std::uint16_t i = 0; i < rules.size(); ++i)
    for (const RulePair& p : filter)
      if (p.first == rules[i].group && p.second == rules[i].name) {
        active.push_back(i);
        // Stopping at the first match keeps a rule named twice in the filter from becoming active
        // twice.
        break;
      }

  // Dispatch table: grammar symbol -> rules visiting nodes of that kind.
  std::vector<std::vector<std::uint16_t>> by_symbol;
  for (std::uint16_t r : active)
    for (std::string_view k : rules[r].kinds)
      for (std::uint16_t s : symbols_named(tree.language(), k)) {
        if (by_symbol.size() <= s) by_symbol.resize(s + 1);
        // Rules are added in rising order, so comparing with the last entry is enough to keep a
        // rule from visiting a node twice when several of its kinds map to one symbol.
        if (by_symbol[s].empty() || by_symbol[s].back() != r) by_symbol[s].push_back(r);
      }

  // Built the first time a rule asks for it, then shared by the later ones, so runs whose rules
  // never need scopes don't pay for it. It is declared before ctx, whose callback refers to it,
  // and so outlives it.
  std::unique_ptr<Semantic> semantic;
  RuleContext ctx(tree, [&]() -> Semantic& {
    if (!semantic) semantic = std::make_unique<Semantic>(tree);
    return *semantic;
  });
  const std::uint32_t n = tree.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint16_t s = tree.symbol(i);
    if (s >= by_symbol.size()) continue;
    for (std::uint16_t r : by_symbol[s]) {
      // This must come before the visit, because report() takes the category and sort order from
      // the current rule.
      ctx.begin_rule(&rules[r], r);
      rules[r].visit(tree.at(i), ctx);
    }
  }

  auto& pending = ctx.pending();
  // std::sort isn't stable, so seq settles the remaining ties and keeps the order the same from
  // run to run.
  std::sort(pending.begin(), pending.end(), [](const RuleContext::Pending& a, const RuleContext::Pending& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  const auto starts = line_starts(tree.text());
  const auto sup = suppressions(tree, starts);
  for (auto& p : pending) {
    // The order stored with a signal is the rule's index in all_rules(), so it also finds the rule
    // again here.
    const RuleSpec& rule = rules[p.order];
    if (!sup.empty() && suppressed(sup, line_of(starts, p.start), *p.signal.diagnostic->category)) continue;
    // Added after the rule's own fixes, so those come first in the list of actions.
    p.signal.actions.push_back(suppression_action(tree.text(), starts, p.start, rule.group, rule.name));
    if (callback(p.signal) == Flow::Stop) return true;
  }
  return false;
}

// ---- RuleContext / Report ----

Report RuleContext::report(std::uint32_t start, std::uint32_t end, std::string message) {
  Pending p;
  p.start = start;
  p.order = order_;
  // The list's size before the push serves as a running number.
  p.seq = static_cast<std::uint32_t>(pending_.size());
  SignalDiagnostic d;
  d.category = "lint/" + std::string(rule_->group) + "/" + std::string(rule_->name);
  d.message = std::move(message);
  d.range = std::make_pair(start, end);
  p.signal.diagnostic = std::move(d);
  pending_.push_back(std::move(p));
  return Report(&pending_.back().signal, RuleName{rule_->group, rule_->name}, this);
}

namespace {

// Whether an edit takes a comment away: the comments the replaced text reaches must all stand in
// the replacement, in their order, so two alike count twice. A comment means nothing to the
// program, but it is the user's.
bool loses_comment(const SyntaxTree& tree, const std::vector<TextEdit>& edits) {
  const std::vector<std::uint32_t>& comments = tree.comments();
  for (const TextEdit& e : edits) {
    // A pure insertion replaces no text, so it can't take a comment away.
    if (e.start == e.end) continue;
    // Comments stand one after another, so their ends are in order too.
    auto it = std::lower_bound(comments.begin(), comments.end(), e.start,
                               [&](std::uint32_t c, std::size_t at) { return tree.at(c).end() <= at; });
    std::size_t kept = 0;
    for (; it != comments.end() && tree.at(*it).start() < e.end; ++it) {
      const std::string_view comment = tree.at(*it).text();
      // The search goes on behind the last comment found, which enforces both order and number.
      kept = e.text.find(comment, kept);
      if (kept == std::string::npos) return true;
      kept += comment.size();
    }
  }
  return false;
}

// Whether an edit reaches into the body of a `with` statement, where a name may be the object's
// property rather than what the scopes say it is.
bool reaches_into_with(RuleContext& ctx, const std::vector<TextEdit>& edits) {
  using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  const Spans& bodies = ctx.file_index<Spans>("with bodies", [&] {
    Spans out;
    const SyntaxTree& tree = ctx.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i)
      if (Node n = tree.at(i); n.is("with_statement"))
        if (Node body = n.field("body")) out.emplace_back(body.start(), body.end());
    return out;
  });
  // An insertion is treated as one byte wide. With a body from 10 to 20, inserting at 10 counts as
  // inside, while inserting at 9 or 20 does not.
  for (const TextEdit& e : edits)
    for (const auto& [start, end] : bodies)
      if (e.start < end && std::max(e.end, e.start + 1) > start) return true;
  return false;
}

}  // namespace

// Attaches a fix to the reported signal. A safe fix becomes unsafe when it would drop a comment or
// touch a `with` body; other levels stay as given. The edits are checked before they are moved
// into the action, and the returned reference allows several fixes to be chained.
Report& Report::fix(Applicability applicability, std::string message, std::vector<TextEdit> edits) {
  if (applicability == Applicability::Safe && (loses_comment(ctx_->tree(), edits) || reaches_into_with(*ctx_, edits)))
    applicability = Applicability::Unsafe;
  CodeAction a;
  a.category = "quickfix.lint." + std::string(rule_.group) + "." + std::string(rule_.rule);
  a.applicability = applicability;
  a.rule = rule_;
  a.message = std::move(message);
  a.edits = std::move(edits);
  signal_->actions.push_back(std::move(a));
  return *this;
}

}  // namespace zel::diag::js
