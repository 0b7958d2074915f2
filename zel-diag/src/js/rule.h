#pragma once
// How a lint rule is written: a (group, name) pair, the node kinds it looks at and a visit
// function that reports signals through the context. Each group registers its rules from its
// own file (see registry.h).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "js/signal.h"
#include "js/syntax_tree.h"

namespace zel::diag::js {

class Semantic;
class RuleContext;

using RuleVisit = void (*)(Node node, RuleContext& ctx);

struct RuleSpec {
  std::string_view group;
  std::string_view name;
  // Kinds of the nodes visit is called on, in document order; "program" for whole-file rules.
  std::vector<std::string_view> kinds;
  RuleVisit visit = nullptr;
};

// A signal under construction; actions added through it carry the reporting rule's name.
class Report {
 public:
  Report(Signal* signal, RuleName rule, RuleContext* ctx) : signal_(signal), rule_(rule), ctx_(ctx) {}
  // One action: its edits are applied together.
  Report& fix(Applicability applicability, std::string message, std::vector<TextEdit> edits);
  Report& safe_fix(std::string message, std::vector<TextEdit> edits) {
    return fix(Applicability::Safe, std::move(message), std::move(edits));
  }
  Report& unsafe_fix(std::string message, std::vector<TextEdit> edits) {
    return fix(Applicability::Unsafe, std::move(message), std::move(edits));
  }

 private:
  Signal* signal_;
  RuleName rule_;
  RuleContext* ctx_;
};

class RuleContext {
 public:
  RuleContext(const SyntaxTree& tree, std::function<Semantic&()> semantic) : tree_(tree), semantic_(std::move(semantic)) {}

  const SyntaxTree& tree() const { return tree_; }
  FileKind kind() const { return tree_.kind(); }
  std::string_view text() const { return tree_.text(); }
  // The scope and binding model, built on first use and shared by all rules of the analysis.
  Semantic& semantic() { return semantic_(); }

  Report report(Node node, std::string message) { return report(node.start(), node.end(), std::move(message)); }
  Report report(std::uint32_t start, std::uint32_t end, std::string message);

  // Set by the analyser around each visit.
  void begin_rule(const RuleSpec* rule, std::uint16_t order) {
    rule_ = rule;
    order_ = order;
  }

  // An index over the whole file that a rule builds on first use and keeps for the rest of the
  // analysis, so that a question asked at many nodes does not walk the file each time.
  template <class T, class Build>
  const T& file_index(std::string_view key, Build build) {
    auto& slot = indexes_[key];
    if (!slot) slot = std::make_shared<T>(build());
    return *static_cast<const T*>(slot.get());
  }

  struct Pending {
    std::uint32_t start;
    std::uint16_t order;
    std::uint32_t seq;
    Signal signal;
  };
  std::deque<Pending>& pending() { return pending_; }

 private:
  const SyntaxTree& tree_;
  std::function<Semantic&()> semantic_;
  const RuleSpec* rule_ = nullptr;
  std::uint16_t order_ = 0;
  std::deque<Pending> pending_;  // stable addresses for Report
  std::unordered_map<std::string_view, std::shared_ptr<void>> indexes_;
};

// Text edits for common changes.
inline TextEdit replace(Node n, std::string text) { return {n.start(), n.end(), std::move(text)}; }
inline TextEdit remove(Node n) { return {n.start(), n.end(), {}}; }
inline TextEdit remove_range(std::uint32_t start, std::uint32_t end) { return {start, end, {}}; }
inline TextEdit insert_at(std::uint32_t at, std::string text) { return {at, at, std::move(text)}; }

}  // namespace zel::diag::js
