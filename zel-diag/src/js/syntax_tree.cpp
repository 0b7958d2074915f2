#include "js/syntax_tree.h"

#include <tree_sitter/api.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "js/grammars.h"
#include "zel/syntax/budget.h"

namespace zel::diag::js {
namespace {

struct GrammarIndex {
  std::unordered_map<std::string, std::vector<std::uint16_t>> symbols;
  std::unordered_map<std::string, std::uint16_t> fields;
};

GrammarIndex build_index(const TSLanguage* lang) {
  GrammarIndex g;
  const std::uint32_t n = ts_language_symbol_count(lang);
  for (std::uint32_t s = 0; s < n; ++s) {
    const char* name = ts_language_symbol_name(lang, static_cast<TSSymbol>(s));
    if (name) g.symbols[name].push_back(static_cast<std::uint16_t>(s));
  }
  const std::uint32_t f = ts_language_field_count(lang);
  for (std::uint32_t id = 1; id <= f; ++id) {
    const char* name = ts_language_field_name_for_id(lang, static_cast<TSFieldId>(id));
    if (name) g.fields[name] = static_cast<std::uint16_t>(id);
  }
  return g;
}

struct Indexes {
  const TSLanguage* langs[3];
  GrammarIndex index[3];
};

const Indexes& indexes() {
  static std::once_flag once;
  static Indexes ix;
  std::call_once(once, [] {
    ix.langs[0] = grammar_typescript();
    ix.langs[1] = grammar_tsx();
    ix.langs[2] = grammar_javascript();
    for (int i = 0; i < 3; ++i) ix.index[i] = build_index(ix.langs[i]);
  });
  return ix;
}

const GrammarIndex& index_of(const TSLanguage* lang) {
  const Indexes& ix = indexes();
  for (int i = 0; i < 3; ++i)
    if (ix.langs[i] == lang) return ix.index[i];
  return ix.index[0];
}

const TSLanguage* language_for(FileKind kind) {
  switch (kind) {
    case FileKind::TypeScript: return grammar_typescript();
    case FileKind::TypeScriptJsx: return grammar_tsx();
    default: return grammar_javascript();
  }
}

}  // namespace

const std::vector<std::uint16_t>& symbols_named(const TSLanguage* language, std::string_view name) {
  static const std::vector<std::uint16_t> none;
  const GrammarIndex& g = index_of(language);
  auto it = g.symbols.find(std::string(name));
  return it == g.symbols.end() ? none : it->second;
}

// ---- Node ----

std::string_view Node::kind() const { return *this ? std::string_view(tree_->nodes_[index_].kind) : std::string_view(); }
bool Node::named() const { return *this && tree_->nodes_[index_].named; }
bool Node::extra() const { return *this && tree_->nodes_[index_].extra; }
std::uint32_t Node::start() const { return *this ? tree_->nodes_[index_].start : 0; }
std::uint32_t Node::end() const { return *this ? tree_->nodes_[index_].end : 0; }
std::string_view Node::text() const {
  if (!*this) return {};
  const auto& r = tree_->nodes_[index_];
  return std::string_view(tree_->text_).substr(r.start, r.end - r.start);
}
Node Node::parent() const { return *this ? Node(tree_, tree_->nodes_[index_].parent) : Node(); }
Node Node::first_child() const { return *this ? Node(tree_, tree_->nodes_[index_].first_child) : Node(); }
Node Node::next_sibling() const { return *this ? Node(tree_, tree_->nodes_[index_].next_sibling) : Node(); }
Node Node::prev_sibling() const { return *this ? Node(tree_, tree_->nodes_[index_].prev_sibling) : Node(); }
std::uint32_t Node::child_count() const { return *this ? tree_->nodes_[index_].child_count : 0; }

std::vector<Node> Node::named_children() const {
  std::vector<Node> out;
  for (Node c = first_child(); c; c = c.next_sibling())
    if (c.named() && !c.extra()) out.push_back(c);
  return out;
}

Node Node::named_child(std::uint32_t i) const {
  for (Node c = first_child(); c; c = c.next_sibling())
    if (c.named() && !c.extra()) {
      if (i == 0) return c;
      --i;
    }
  return {};
}

Node Node::field(std::string_view name) const {
  if (!*this) return {};
  const std::uint16_t id = tree_->field_id(name);
  if (!id) return {};
  for (Node c = first_child(); c; c = c.next_sibling())
    if (tree_->nodes_[c.index_].field == id) return c;
  return {};
}

std::vector<Node> Node::fields(std::string_view name) const {
  std::vector<Node> out;
  if (!*this) return out;
  const std::uint16_t id = tree_->field_id(name);
  if (!id) return out;
  for (Node c = first_child(); c; c = c.next_sibling())
    if (tree_->nodes_[c.index_].field == id) out.push_back(c);
  return out;
}

std::string_view Node::field_name() const {
  if (!*this) return {};
  const std::uint16_t id = tree_->nodes_[index_].field;
  if (!id) return {};
  const char* n = ts_language_field_name_for_id(tree_->language_, id);
  return n ? std::string_view(n) : std::string_view();
}

Node Node::child_of_kind(std::string_view k) const {
  for (Node c = first_child(); c; c = c.next_sibling())
    if (c.kind() == k) return c;
  return {};
}

Node Node::ancestor(std::initializer_list<std::string_view> kinds) const {
  for (Node p = parent(); p; p = p.parent())
    for (auto k : kinds)
      if (p.kind() == k) return p;
  return {};
}

std::uint32_t Node::last() const { return *this ? tree_->nodes_[index_].last : 0; }

bool Node::contains(const Node& other) const {
  return *this && other && start() <= other.start() && other.end() <= end();
}

// ---- SyntaxTree ----

SyntaxTree::SyntaxTree(std::string text, FileKind kind) : text_(std::move(text)), kind_(kind), language_(language_for(kind)) {
  TSParser* parser = ts_parser_new();
  ts_parser_set_language(parser, language_);
  zel::syntax::SyntaxBudget budget(text_.size());
  TSTree* tree = zel::syntax::parse_within(parser, nullptr, text_, budget);
  if (tree) {
    flatten(tree);
    ts_tree_delete(tree);
  } else {
    diagnostics_.push_back({0, 0, "the parser gave no tree"});
  }
  ts_parser_delete(parser);
  collect_diagnostics();
}

SyntaxTree::~SyntaxTree() = default;

std::uint16_t SyntaxTree::field_id(std::string_view name) const {
  const GrammarIndex& g = index_of(language_);
  auto it = g.fields.find(std::string(name));
  return it == g.fields.end() ? 0 : it->second;
}

void SyntaxTree::flatten(TSTree* tree) {
  TSNode root = ts_tree_root_node(tree);
  TSTreeCursor cur = ts_tree_cursor_new(root);
  nodes_.reserve(text_.size() / 3 + 16);
  auto add = [&](std::uint32_t parent, std::uint16_t field) {
    TSNode n = ts_tree_cursor_current_node(&cur);
    Rec r{};
    r.start = ts_node_start_byte(n);
    r.end = ts_node_end_byte(n);
    r.parent = parent;
    r.first_child = r.next_sibling = r.prev_sibling = Node::npos;
    r.child_count = ts_node_child_count(n);
    r.last = static_cast<std::uint32_t>(nodes_.size());
    r.symbol = ts_node_symbol(n);
    r.field = field;
    r.kind = ts_node_type(n);
    r.named = ts_node_is_named(n);
    r.extra = ts_node_is_extra(n);
    if (ts_node_is_missing(n))
      diagnostics_.push_back({r.start, r.end, std::string("missing ") + r.kind});
    else if (ts_node_is_error(n))
      diagnostics_.push_back({r.start, r.end, "unexpected syntax"});
    nodes_.push_back(r);
    const auto i = static_cast<std::uint32_t>(nodes_.size() - 1);
    if (r.extra && r.named) comments_.push_back(i);
    return i;
  };
  std::uint32_t current = add(Node::npos, 0);
  for (;;) {
    if (ts_tree_cursor_goto_first_child(&cur)) {
      const std::uint32_t c = add(current, ts_tree_cursor_current_field_id(&cur));
      nodes_[current].first_child = c;
      current = c;
      continue;
    }
    for (;;) {
      if (ts_tree_cursor_goto_next_sibling(&cur)) {
        const std::uint32_t parent = nodes_[current].parent;
        const std::uint32_t s = add(parent, ts_tree_cursor_current_field_id(&cur));
        nodes_[current].next_sibling = s;
        nodes_[s].prev_sibling = current;
        current = s;
        break;
      }
      if (!ts_tree_cursor_goto_parent(&cur)) {
        ts_tree_cursor_delete(&cur);
        return;
      }
      const std::uint32_t p = nodes_[current].parent;
      nodes_[p].last = nodes_[current].last;
      current = p;
    }
  }
}

void SyntaxTree::collect_diagnostics() {
  if (allows_jsx(kind_) || is_typescript(kind_)) return;
  for (const Rec& r : nodes_) {
    std::string_view k = r.kind;
    if (k == "jsx_element" || k == "jsx_self_closing_element")
      diagnostics_.push_back({r.start, r.end, "JSX syntax is not allowed in this file"});
  }
}

std::unique_ptr<SyntaxTree> parse_file(std::string_view text, FileKind kind) {
  return std::make_unique<SyntaxTree>(std::string(text), kind);
}

}  // namespace zel::diag::js
