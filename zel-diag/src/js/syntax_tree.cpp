/*
 * Turns source text into a flat preorder array of node records and answers tree questions from it.
 * The constructor first tries to parse a large text in pieces on workers; if that is refused, it
 * parses the whole text on the calling thread. Either way parse_flat walks the tree-sitter tree
 * into a Flat, and append_piece moves that into the members. Node handles then read the records by
 * index, so a tree must outlive its handles and the views they return. Names of kinds and fields
 * are turned into grammar ids through tables that are built once and shared by all trees.
 */
#include "js/syntax_tree.h"

#include <tree_sitter/api.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "js/grammars.h"
#include "zel/heap.h"
#include "zel/unicode.h"
#include "zel/workers.h"
#include "zel/syntax/budget.h"

namespace zel::diag::js {
namespace {

// Looked up by string_view without building a string.
struct NameHash : std::hash<std::string_view> {
  using is_transparent = void;
};
// Both the hash and the comparison must be transparent for find() to take a string_view; with
// either one plain, each lookup would need a std::string.
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// A symbol name maps to a list because several ids can share it, while a field name maps to one
// id.
struct GrammarIndex {
  NameMap<std::vector<std::uint16_t>> symbols;
  NameMap<std::uint16_t> fields;
};

GrammarIndex build_index(const TSLanguage* lang) {
  GrammarIndex g;
  const std::uint32_t n = ts_language_symbol_count(lang);
  for (std::uint32_t s = 0; s < n; ++s) {
    const char* name = ts_language_symbol_name(lang, static_cast<TSSymbol>(s));
    if (name) g.symbols[name].push_back(static_cast<std::uint16_t>(s));
  }
  const std::uint32_t f = ts_language_field_count(lang);
  // Field ids run from 1 to f inclusive. Tree-sitter keeps 0 for "no field", which lets field_id()
  // return 0 for an unknown name.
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

// Built on first use and only read afterwards, so threads share it without a lock, and references
// into its maps stay valid until the program ends.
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

// Matches by pointer, not by name. A language that is none of the three gets the TypeScript index,
// so getting a result does not prove a match.
const GrammarIndex& index_of(const TSLanguage* lang) {
  const Indexes& ix = indexes();
  for (int i = 0; i < 3; ++i)
    if (ix.langs[i] == lang) return ix.index[i];
  return ix.index[0];
}

// Both JavaScript kinds share one grammar, so JSX parses in plain JavaScript too;
// collect_diagnostics() reports it there.
const TSLanguage* language_for(FileKind kind) {
  switch (kind) {
    case FileKind::TypeScript: return grammar_typescript();
    case FileKind::TypeScriptJsx: return grammar_tsx();
    default: return grammar_javascript();
  }
}

}  // namespace

// An unknown name gives a shared empty list, so the returned reference is valid in either case.
const std::vector<std::uint16_t>& symbols_named(const TSLanguage* language, std::string_view name) {
  static const std::vector<std::uint16_t> none;
  const GrammarIndex& g = index_of(language);
  auto it = g.symbols.find(name);
  return it == g.symbols.end() ? none : it->second;
}

// ---- Node ----

std::string_view Node::kind() const { return *this ? tree_->nodes_[index_].kind : std::string_view(); }
bool Node::named() const { return *this && tree_->nodes_[index_].named; }
bool Node::extra() const { return *this && tree_->nodes_[index_].extra; }
// A null handle gives 0, which is also a real offset; test the handle itself to tell the two
// apart.
std::uint32_t Node::start() const { return *this ? tree_->nodes_[index_].start : 0; }
std::uint32_t Node::end() const { return *this ? tree_->nodes_[index_].end : 0; }
// The view points into the tree's own text and lasts only as long as the tree.
std::string_view Node::text() const {
  if (!*this) return {};
  const auto& r = tree_->nodes_[index_];
  return std::string_view(tree_->text_).substr(r.start, r.end - r.start);
}
// The root's stored parent is npos, so this gives a null handle there and upward loops end.
Node Node::parent() const { return *this ? Node(tree_, tree_->nodes_[index_].parent) : Node(); }
Node Node::first_child() const { return *this ? Node(tree_, tree_->nodes_[index_].first_child) : Node(); }
Node Node::next_sibling() const { return *this ? Node(tree_, tree_->nodes_[index_].next_sibling) : Node(); }
Node Node::prev_sibling() const { return *this ? Node(tree_, tree_->nodes_[index_].prev_sibling) : Node(); }
// Counts anonymous tokens and comments as well, so it can be larger than named_children().size().
std::uint32_t Node::child_count() const { return *this ? tree_->nodes_[index_].child_count : 0; }

std::vector<Node> Node::named_children() const {
  std::vector<Node> out;
  for (Node c = first_child(); c; c = c.next_sibling())
    if (c.named() && !c.extra()) out.push_back(c);
  return out;
}

// Counts i down over the nodes named_children() would list. With children "(", a, ",", b and i =
// 1, a lowers i to 0 and b is returned.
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
  // Children that fill no field store 0, so searching on with id 0 would return the first of those
  // instead of null.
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

// The search starts at the parent, so the node itself is never the answer. The nearest match wins,
// whatever the order of kinds.
Node Node::ancestor(std::initializer_list<std::string_view> kinds) const {
  for (Node p = parent(); p; p = p.parent())
    for (auto k : kinds)
      if (p.kind() == k) return p;
  return {};
}

std::uint32_t Node::last() const { return *this ? tree_->nodes_[index_].last : 0; }

// Compares byte ranges, not tree links: a node contains itself, and a child as wide as its parent
// also contains that parent. Both handles are taken to be from the same tree.
bool Node::contains(const Node& other) const {
  return *this && other && start() <= other.start() && other.end() <= end();
}

// ---- SyntaxTree ----

struct SyntaxTree::Flat {
  // Links are indexes within this piece, with the root at 0, while byte offsets already refer to
  // the whole text.
  std::vector<Rec> nodes;
  std::vector<std::uint32_t> comments;
  std::vector<ParseDiagnostic> diagnostics;
};

namespace {

using Parser = std::unique_ptr<TSParser, decltype(&ts_parser_delete)>;

// A TSParser holds the state of its parse, so each thread needs its own.
Parser new_parser(const TSLanguage* language) {
  Parser parser(ts_parser_new(), ts_parser_delete);
  ts_parser_set_language(parser.get(), language);
  return parser;
}

// Line starts where a statement of its own may begin: column 0 and a word that cannot continue
// the line before. Whether a cut there is sound is checked on the pieces' trees.
std::vector<std::uint32_t> piece_starts(std::string_view text, std::size_t piece_bytes) {
  // The trailing space keeps "const " from matching a word such as "constant".
  static constexpr std::string_view kHeads[] = {"export ", "import ",     "function ", "function*", "class ",
                                                "const ",  "let ",        "var ",      "interface ", "type ",
                                                "enum ",   "async function", "abstract class ", "declare "};
  std::vector<std::uint32_t> cuts{0};
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1)) {
    const std::size_t at = lf + 1;
    // Keeps pieces from getting too small. With piece_bytes 24576 and a text of 61440 bytes, a cut
    // at 25000 leaves 36440 and is allowed; the next could come at 49576 at the earliest, leaving
    // 11864, less than the required 12288, so there are two pieces.
    if (at - cuts.back() < piece_bytes || text.size() - at < piece_bytes / 2) continue;
    for (std::string_view head : kHeads)
      if (text.compare(at, head.size(), head) == 0) {
        cuts.push_back(static_cast<std::uint32_t>(at));
        break;
      }
  }
  return cuts;
}

}  // namespace

SyntaxTree::SyntaxTree(std::string text, FileKind kind, std::size_t piece_bytes)
    : text_(std::move(text)), kind_(kind), language_(language_for(kind)) {
  keep_freed_memory();
  // A refused attempt has not touched the members, so the whole parse starts from an empty tree.
  if (!parse_in_pieces(piece_bytes)) {
    Parser parser = new_parser(language_);
    if (auto flat = parse_flat(parser.get(), text_, 0)) {
      append_piece(std::move(*flat));
    } else {
      // nodes_ stays empty here, so root() is a null handle.
      diagnostics_.push_back({0, 0, "the parser gave no tree"});
    }
  }
  // Must come after the nodes are in place, since it scans them. JSX reports therefore play no
  // part in whether the pieces are accepted.
  collect_diagnostics();
}

SyntaxTree::~SyntaxTree() = default;

std::uint16_t SyntaxTree::field_id(std::string_view name) const {
  // Rules ask by literals, over and over: a cache per thread keyed by the text's address spares
  // the hash; the text itself is compared too, so a reused address cannot give a wrong id.
  struct Slot {
    const TSLanguage* language = nullptr;
    const char* at = nullptr;
    std::string_view name;  // the index's own copy
    std::uint16_t id = 0;
  };
  thread_local Slot cache[64];
  // Drops the low three address bits and keeps the next six: address 0x1238 gives 0x247, then slot
  // 7. An address 512 bytes further on shares that slot, and the later lookup overwrites the
  // earlier one.
  Slot& slot = cache[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) & 63];
  if (slot.language == language_ && slot.at == name.data() && slot.name == name) return slot.id;
  const GrammarIndex& g = index_of(language_);
  auto it = g.fields.find(name);
  if (it == g.fields.end()) return 0;
  // Stores the map's key rather than the caller's view, whose characters may be gone by the next
  // lookup. Unknown names return earlier and are not cached.
  slot = {language_, name.data(), it->first, it->second};
  return it->second;
}

// The tree in preorder, byte offsets shifted by `base`; null when the parse gives no tree within
// its budget.
std::unique_ptr<SyntaxTree::Flat> SyntaxTree::parse_flat(TSParser* parser, std::string_view text, std::uint32_t base) {
  zel::syntax::SyntaxBudget budget(text.size());
  std::unique_ptr<TSTree, decltype(&ts_tree_delete)> tree(zel::syntax::parse_within(parser, nullptr, text, budget),
                                                          ts_tree_delete);
  if (!tree) return nullptr;
  auto flat = std::make_unique<Flat>();
  std::vector<Rec>& nodes = flat->nodes;
  TSTreeCursor cur = ts_tree_cursor_new(ts_tree_root_node(tree.get()));
  nodes.reserve(text.size() / 3 + 16);
  auto add = [&](std::uint32_t parent, std::uint16_t field) {
    TSNode n = ts_tree_cursor_current_node(&cur);
    Rec r{};
    r.start = ts_node_start_byte(n) + base;
    r.end = ts_node_end_byte(n) + base;
    r.parent = parent;
    r.first_child = r.next_sibling = r.prev_sibling = Node::npos;
    r.child_count = ts_node_child_count(n);
    // A leaf's subtree ends at itself; for a node with children the walk below moves this forward.
    r.last = static_cast<std::uint32_t>(nodes.size());
    r.symbol = ts_node_symbol(n);
    r.field = field;
    r.kind = ts_node_type(n);
    r.named = ts_node_is_named(n);
    r.extra = ts_node_is_extra(n);
    // Either report makes parse_in_pieces() give up, so a tree joined from pieces carries none of
    // them.
    if (ts_node_is_missing(n))
      flat->diagnostics.push_back({r.start, r.end, "missing " + std::string(r.kind)});
    else if (ts_node_is_error(n))
      flat->diagnostics.push_back({r.start, r.end, "unexpected syntax"});
    nodes.push_back(r);
    const auto i = static_cast<std::uint32_t>(nodes.size() - 1);
    if (r.extra && r.named) flat->comments.push_back(i);
    return i;
  };
  std::uint32_t current = add(Node::npos, 0);
  // Goes down first, then sideways, then up, so records are added in preorder. It uses no
  // recursion, so deep nesting costs no call stack. Records are reached by index because add() may
  // reallocate the array.
  for (;;) {
    if (ts_tree_cursor_goto_first_child(&cur)) {
      const std::uint32_t c = add(current, ts_tree_cursor_current_field_id(&cur));
      nodes[current].first_child = c;
      current = c;
      continue;
    }
    for (;;) {
      if (ts_tree_cursor_goto_next_sibling(&cur)) {
        const std::uint32_t parent = nodes[current].parent;
        const std::uint32_t s = add(parent, ts_tree_cursor_current_field_id(&cur));
        nodes[current].next_sibling = s;
        nodes[s].prev_sibling = current;
        current = s;
        break;
      }
      if (!ts_tree_cursor_goto_parent(&cur)) {
        ts_tree_cursor_delete(&cur);
        return flat;
      }
      const std::uint32_t p = nodes[current].parent;
      // Only a last child gets here, with its own subtree finished, so its end is also the
      // parent's. If node 1 has children 2 and 3, leaving 3 sets node 1's last to 3, and leaving 1
      // passes 3 on to the root.
      nodes[p].last = nodes[current].last;
      current = p;
    }
  }
}

// A large text is cut before lines that start a statement and the pieces are parsed at once.
// Their trees joined under one root are the whole text's tree when every piece parses cleanly and
// each piece but the last ends with a written ';' or '}': then no node of the whole parse can
// span a cut. Otherwise the text is parsed whole.
bool SyntaxTree::parse_in_pieces(std::size_t piece_bytes) {
  // Offsets and node links are 32-bit, and a text shorter than two pieces is not worth cutting.
  if (text_.size() < 2 * piece_bytes || text_.size() > UINT32_MAX) return false;
  const std::vector<std::uint32_t> cuts = piece_starts(text_, piece_bytes);
  const std::size_t n = cuts.size();
  if (n < 2) return false;
  std::vector<std::unique_ptr<Flat>> flats(n);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  // Workers draw piece numbers from the shared counter, so each flats[k] is written by one worker
  // and needs no lock. Once failed is set, no new piece is started.
  auto work = [&] {
    try {
      Parser parser = new_parser(language_);
      for (std::size_t k = next++; k < n && !failed; k = next++) {
        const std::uint32_t a = cuts[k];
        const std::uint32_t b = k + 1 < n ? cuts[k + 1] : static_cast<std::uint32_t>(text_.size());
        flats[k] = parse_flat(parser.get(), std::string_view(text_).substr(a, b - a), a);
        if (!flats[k] || !flats[k]->diagnostics.empty()) failed = true;
      }
    } catch (...) {
      failed = true;  // the whole parse runs instead, on the caller's thread
    }
  };
  // The checks below read flats and failed, so all calls of work must have returned by then.
  run_on_workers(n, work);
  if (failed) return false;

  for (std::size_t k = 0; k < n; ++k) {
    const std::vector<Rec>& nodes = flats[k]->nodes;
    std::uint32_t first = Node::npos, last = Node::npos;
    for (std::uint32_t c = nodes[0].first_child; c != Node::npos; c = nodes[c].next_sibling) {
      // Comments are passed over so that one after the closing "}" does not hide how the last
      // statement ends.
      if (nodes[c].extra) continue;
      if (first == Node::npos) first = c;
      last = c;
    }
    // A piece without a statement is refused, and so is a later one whose first statement does not
    // begin exactly at its cut. The first piece may open with blank space or comments.
    if (first == Node::npos || (k > 0 && nodes[first].start != cuts[k])) return false;
    if (k + 1 < n) {
      // In preorder the last node of a subtree is its final leaf. "const a = 1;" ends in ";" and
      // passes; without the semicolon it ends in a named node and is refused, since the next line
      // might have continued it.
      const Rec& leaf = nodes[nodes[last].last];
      const std::string_view end = leaf.kind;
      if (leaf.named || leaf.end == leaf.start || (end != ";" && end != "}")) return false;
    }
  }
  // Runs in text order, whatever order the workers finished in; the sibling links and the preorder
  // numbering depend on it.
  for (auto& flat : flats) append_piece(std::move(*flat));
  pieces_ = static_cast<std::uint32_t>(n);
  return true;
}

// The first piece becomes the tree; later pieces' top-level nodes join its root's children.
void SyntaxTree::append_piece(Flat&& piece) {
  if (nodes_.empty()) {
    nodes_ = std::move(piece.nodes);
    comments_ = std::move(piece.comments);
    diagnostics_ = std::move(piece.diagnostics);
    return;
  }
  // The piece's root is dropped: its node i lands at i + shift.
  const auto shift = static_cast<std::uint32_t>(nodes_.size() - 1);
  // With 10 nodes in place the shift is 9, so the piece's node 1 lands at 10. npos must pass
  // unchanged, or an absent link would turn into an index.
  auto moved = [shift](std::uint32_t i) { return i == Node::npos ? i : i + shift; };
  std::uint32_t tail = Node::npos;  // the root's last child so far
  // Records hold no link to the last child, so the chain is walked to find it.
  for (std::uint32_t c = nodes_[0].first_child; c != Node::npos; c = nodes_[c].next_sibling) tail = c;
  const Rec& root = piece.nodes[0];
  nodes_.reserve(nodes_.size() + piece.nodes.size() - 1);
  for (std::size_t i = 1; i < piece.nodes.size(); ++i) {
    Rec r = piece.nodes[i];
    // Parent 0 is the dropped root and must become the joined root; moved(0) would give the last
    // node of the piece before.
    r.parent = r.parent == 0 ? 0 : moved(r.parent);
    r.first_child = moved(r.first_child);
    r.next_sibling = moved(r.next_sibling);
    r.prev_sibling = moved(r.prev_sibling);
    r.last = moved(r.last);
    nodes_.push_back(r);
  }
  if (root.first_child != Node::npos) {
    const std::uint32_t head = moved(root.first_child);
    if (tail == Node::npos) {
      nodes_[0].first_child = head;
    } else {
      nodes_[tail].next_sibling = head;
      nodes_[head].prev_sibling = tail;
    }
  }
  nodes_[0].child_count += root.child_count;
  // The piece's offsets were shifted while parsing, so its root's end is already a position in the
  // whole text.
  nodes_[0].end = root.end;
  nodes_[0].last = static_cast<std::uint32_t>(nodes_.size() - 1);
  for (std::uint32_t c : piece.comments) comments_.push_back(moved(c));
  diagnostics_.insert(diagnostics_.end(), piece.diagnostics.begin(), piece.diagnostics.end());
}

void SyntaxTree::collect_diagnostics() {
  // Only plain JavaScript goes on to the scan: the other kinds either allow JSX or are parsed by a
  // TypeScript grammar.
  if (allows_jsx(kind_) || is_typescript(kind_)) return;
  for (const Rec& r : nodes_) {
    const std::string_view k = r.kind;
    if (k == "jsx_element" || k == "jsx_self_closing_element")
      diagnostics_.push_back({r.start, r.end, "JSX syntax is not allowed in this file"});
  }
}

namespace {

bool ends_with_ascii_case_blind(std::string_view name, std::string_view ext) {
  // The length test must come first; for a shorter name the subtraction would wrap round and
  // substr would throw.
  return name.size() >= ext.size() && unicode::ascii_iequal(name.substr(name.size() - ext.size()), ext);
}

}  // namespace

bool is_declaration_file_name(std::string_view file_name) {
  for (std::string_view ext : {".d.ts", ".d.mts", ".d.cts"})
    if (ends_with_ascii_case_blind(file_name, ext)) return true;
  return false;
}

// Only the last extension counts, in any letter case: "a.d.mts" is a module, while "a.ts" and
// "a.js" are left to their content.
SourceType source_type_of_name(std::string_view file_name) {
  auto ends = [&](std::string_view ext) { return ends_with_ascii_case_blind(file_name, ext); };
  if (ends(".mjs") || ends(".mts")) return SourceType::Module;
  if (ends(".cjs") || ends(".cts")) return SourceType::Script;
  return SourceType::ByContent;
}

// A source type that has been set wins over the content. Otherwise only the root's direct children
// are looked at, so an import() call inside an expression does not make a module; an empty tree
// gives false.
bool SyntaxTree::module_code() const {
  if (source_type_ != SourceType::ByContent) return source_type_ == SourceType::Module;
  for (Node c = root().first_child(); c; c = c.next_sibling())
    if (c.is("import_statement") || c.is("export_statement")) return true;
  return false;
}

// Copies the text, so the caller's buffer may go away afterwards. The tree stays at one heap
// address, which Node handles need because they keep a raw pointer to it.
std::unique_ptr<SyntaxTree> parse_file(std::string_view text, FileKind kind) {
  return std::make_unique<SyntaxTree>(std::string(text), kind);
}

}  // namespace zel::diag::js
