// The built-in Markdown formatter: CommonMark in, CommonMark out. Containers (block quotes, lists)
// and code blocks are laid out here so that bullets read "- " and fences carry no trailing blank;
// the other blocks, and with them all inline escaping, come from the library's renderer.
#include <cmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zel/syntax/format.h"

namespace zel::syntax {

namespace {

using NodePtr = std::unique_ptr<cmark_node, decltype(&cmark_node_free)>;

// Containers nested deeper than this go to the library's renderer, which needs no stack per level.
constexpr int kMaxOwnDepth = 32;

std::string render_block(cmark_node* node, int depth);

std::vector<cmark_node*> children_of(cmark_node* parent) {
  std::vector<cmark_node*> out;
  for (cmark_node* c = cmark_node_first_child(parent); c; c = cmark_node_next(c)) out.push_back(c);
  return out;
}

// Every line of `body` after `first` on the first line and `rest` on the others; empty lines
// get the prefix without its trailing blanks.
std::string prefix_lines(std::string_view body, std::string_view first, std::string_view rest) {
  std::string out;
  std::size_t start = 0;
  bool is_first = true;
  while (start <= body.size()) {
    const auto nl = body.find('\n', start);
    const std::string_view line = body.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string_view prefix = is_first ? first : rest;
    if (line.empty()) prefix = prefix.substr(0, prefix.find_last_not_of(' ') + 1);
    out.append(prefix);
    out.append(line);
    is_first = false;
    if (nl == std::string_view::npos) break;
    out.push_back('\n');
    start = nl + 1;
  }
  return out;
}

std::string render_blocks(cmark_node* parent, bool tight, int depth) {
  std::string out;
  bool first = true;
  cmark_node_type prev = CMARK_NODE_NONE;  // leaves are freed once rendered: keep only the type
  for (cmark_node* child : children_of(parent)) {
    const cmark_node_type type = cmark_node_get_type(child);
    if (!first) {
      out += tight ? "\n" : "\n\n";
      // Two lists in a row would read back as one.
      if (prev == CMARK_NODE_LIST && type == CMARK_NODE_LIST) out += "<!-- end list -->\n\n";
    }
    first = false;
    out += render_block(child, depth);
    prev = type;
  }
  return out;
}

std::string render_list(cmark_node* list, int depth) {
  const bool tight = cmark_node_get_list_tight(list) != 0;
  const bool bullet = cmark_node_get_list_type(list) == CMARK_BULLET_LIST;
  const char delim = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ')' : '.';
  int number = cmark_node_get_list_start(list);
  std::string out;
  bool first = true;
  for (cmark_node* item : children_of(list)) {
    if (!first) out += tight ? "\n" : "\n\n";
    first = false;
    std::string marker = bullet ? "- " : std::to_string(number++) + delim + ' ';
    std::string body = render_blocks(item, tight, depth + 1);
    if (body.empty()) marker.pop_back();
    out += prefix_lines(body, marker, std::string(marker.size(), ' '));
  }
  return out;
}

std::size_t longest_run(std::string_view s, char c) {
  std::size_t best = 0, run = 0;
  for (char ch : s) {
    run = ch == c ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

std::string render_code_block(cmark_node* node) {
  const char* lit = cmark_node_get_literal(node);
  const char* info = cmark_node_get_fence_info(node);
  std::string_view literal = lit ? lit : "";
  const std::string fence(std::max<std::size_t>(3, longest_run(literal, '`') + 1), '`');
  std::string out = fence + (info ? info : "") + "\n";
  out.append(literal);
  if (!literal.empty() && literal.back() != '\n') out.push_back('\n');
  return out + fence;
}

// A block through the library's renderer, in a document of its own.
std::string render_leaf(cmark_node* node) {
  NodePtr doc(cmark_node_new(CMARK_NODE_DOCUMENT), &cmark_node_free);
  cmark_node_unlink(node);
  cmark_node_append_child(doc.get(), node);
  std::unique_ptr<char, decltype(&std::free)> rendered(cmark_render_commonmark(doc.get(), CMARK_OPT_DEFAULT, 0),
                                                        &std::free);
  std::string out = rendered ? rendered.get() : "";
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string render_block(cmark_node* node, int depth) {
  const auto type = cmark_node_get_type(node);
  if (depth >= kMaxOwnDepth && (type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST)) return render_leaf(node);
  switch (type) {
    case CMARK_NODE_BLOCK_QUOTE: return prefix_lines(render_blocks(node, false, depth + 1), "> ", "> ");
    case CMARK_NODE_LIST: return render_list(node, depth);
    case CMARK_NODE_CODE_BLOCK: return render_code_block(node);
    default: return render_leaf(node);
  }
}

}  // namespace

std::string format_markdown(std::string_view text) {
  NodePtr doc(cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT), &cmark_node_free);
  if (!doc) return std::string(text);
  std::string out = render_blocks(doc.get(), false, 0);
  if (!out.empty()) out.push_back('\n');
  return out;
}

}  // namespace zel::syntax
