#pragma once
// A parsed JavaScript/TypeScript file: the tree-sitter tree flattened into an array so that
// parents, siblings and fields are O(1) to reach from any node.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TSLanguage;
struct TSParser;

namespace zel::diag::js {

enum class FileKind : std::uint8_t { TypeScript, TypeScriptJsx, JavaScript, JavaScriptJsx };

inline bool is_typescript(FileKind k) { return k == FileKind::TypeScript || k == FileKind::TypeScriptJsx; }
inline bool allows_jsx(FileKind k) { return k == FileKind::TypeScriptJsx || k == FileKind::JavaScriptJsx; }

// How node runs the file: .mjs and .mts as modules, .cjs and .cts as scripts, and any other file as a
// module only when it has an import or export; a script is not strict unless it says so.
enum class SourceType : std::uint8_t { ByContent, Module, Script };
SourceType source_type_of_name(std::string_view file_name);
// A declaration file (.d.ts, .d.mts, .d.cts) declares what other files use, all of it ambient.
bool is_declaration_file_name(std::string_view file_name);

struct ParseDiagnostic {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string message;
};

class SyntaxTree;

// A handle on one node; a null handle (index npos) answers false and empty to every question.
class Node {
 public:
  static constexpr std::uint32_t npos = 0xffffffffu;
  Node() = default;
  Node(const SyntaxTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}

  explicit operator bool() const { return tree_ && index_ != npos; }
  bool operator==(const Node& o) const { return index_ == o.index_ && tree_ == o.tree_; }
  std::uint32_t index() const { return index_; }
  const SyntaxTree* tree() const { return tree_; }

  std::string_view kind() const;
  bool is(std::string_view k) const { return *this && kind() == k; }
  bool named() const;
  bool extra() const;  // comments
  std::uint32_t start() const;
  std::uint32_t end() const;
  std::string_view text() const;

  Node parent() const;
  Node first_child() const;
  Node next_sibling() const;
  Node prev_sibling() const;
  std::uint32_t child_count() const;
  // Named children other than comments, in order.
  std::vector<Node> named_children() const;
  Node named_child(std::uint32_t i) const;
  // First child (named or anonymous) with this field name; null when absent.
  Node field(std::string_view name) const;
  std::vector<Node> fields(std::string_view name) const;
  std::string_view field_name() const;  // the field this node fills in its parent, or ""
  // First direct child whose kind is k (anonymous tokens included).
  Node child_of_kind(std::string_view k) const;
  bool has_child_token(std::string_view token) const { return bool(child_of_kind(token)); }
  // Closest ancestor whose kind is one of kinds.
  Node ancestor(std::initializer_list<std::string_view> kinds) const;
  bool contains(const Node& other) const;
  // Preorder index of the last node of this subtree: the subtree is [index(), last()].
  std::uint32_t last() const;

 private:
  const SyntaxTree* tree_ = nullptr;
  std::uint32_t index_ = npos;
};

class SyntaxTree {
 public:
  // Large texts are parsed in pieces of about `piece_bytes` on several threads (see the .cpp).
  static constexpr std::size_t kPieceBytes = 24 * 1024;
  SyntaxTree(std::string text, FileKind kind, std::size_t piece_bytes = kPieceBytes);
  ~SyntaxTree();
  SyntaxTree(const SyntaxTree&) = delete;
  SyntaxTree& operator=(const SyntaxTree&) = delete;

  const std::string& text() const { return text_; }
  FileKind kind() const { return kind_; }
  const TSLanguage* language() const { return language_; }
  SourceType source_type() const { return source_type_; }
  void set_source_type(SourceType t) { source_type_ = t; }
  bool declarations_only() const { return declarations_only_; }
  void set_declarations_only(bool d) { declarations_only_ = d; }
  // Whether the text runs as module code, which is always strict.
  bool module_code() const;
  Node root() const { return Node(this, nodes_.empty() ? Node::npos : 0); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(nodes_.size()); }
  Node at(std::uint32_t i) const { return Node(this, i); }
  const std::vector<ParseDiagnostic>& diagnostics() const { return diagnostics_; }
  std::uint16_t symbol(std::uint32_t i) const { return nodes_[i].symbol; }
  // Comment nodes in text order.
  const std::vector<std::uint32_t>& comments() const { return comments_; }
  // How many pieces the text was parsed in (1: parsed whole).
  std::uint32_t pieces() const { return pieces_; }

 private:
  friend class Node;
  struct Rec {
    std::uint32_t start, end;
    std::uint32_t parent, first_child, next_sibling, prev_sibling;
    std::uint32_t child_count;
    std::uint32_t last;  // index of the last node in this subtree (preorder)
    std::uint16_t symbol;
    std::uint16_t field;
    bool named, extra;
    std::string_view kind;  // the grammar's static name
  };
  struct Flat;
  static std::unique_ptr<Flat> parse_flat(TSParser* parser, std::string_view text, std::uint32_t base);
  bool parse_in_pieces(std::size_t piece_bytes);
  void append_piece(Flat&& piece);
  void collect_diagnostics();
  std::uint16_t field_id(std::string_view name) const;

  std::string text_;
  FileKind kind_;
  SourceType source_type_ = SourceType::ByContent;
  bool declarations_only_ = false;
  const TSLanguage* language_ = nullptr;
  std::vector<Rec> nodes_;
  std::vector<std::uint32_t> comments_;
  std::vector<ParseDiagnostic> diagnostics_;
  std::uint32_t pieces_ = 1;
};

// Parses text as the given file kind; the diagnostics list the ERROR and MISSING nodes, and JSX
// in a kind that does not allow it.
std::unique_ptr<SyntaxTree> parse_file(std::string_view text, FileKind kind);

// Symbol ids whose name is `name` in this grammar (aliases may give one name several ids).
const std::vector<std::uint16_t>& symbols_named(const TSLanguage* language, std::string_view name);

}  // namespace zel::diag::js
