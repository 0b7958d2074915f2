// The built-in Markdown formatter: CommonMark in, CommonMark out. Containers (block quotes, lists)
// and code blocks are laid out here so that bullets read "- " and fences carry no trailing blank;
// the other blocks, and with them all inline escaping, come from the library's renderer.
// Both the library's parser and its renderer have inputs that take quadratic time, so the work
// has a budget like a parse's; past it the text is left as it is.
#include <cmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/syntax/budget.h"
#include "zel/syntax/format.h"

namespace zel::syntax {

namespace {

using NodePtr = std::unique_ptr<cmark_node, decltype(&cmark_node_free)>;

// The library's parse cannot be stopped from outside, but it allocates as it goes: every
// allocation spends from the budget, and once it is used up the parse is left by a long jump
// (through the library's C frames only) and all the memory it held is freed with the arena.
class ParseArena {
 public:
  explicit ParseArena(SyntaxBudget& budget) : budget_(budget), outer_(current) { current = this; }
  ~ParseArena() {
    current = outer_;
    while (ring_.next != &ring_) {
      Block* b = ring_.next;
      unlink(b);
      std::free(b);
    }
  }
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;

  cmark_mem* mem() { return &mem_; }

  // The document, or null when the budget ran out during the parse.
  cmark_node* parse(std::string_view text) {
    cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, &mem_);
    if (setjmp(jump_) != 0) {
      armed_ = false;
      return nullptr;
    }
    armed_ = true;
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* doc = cmark_parser_finish(parser);
    armed_ = false;
    cmark_parser_free(parser);
    return doc;
  }

 private:
  struct alignas(std::max_align_t) Block {
    Block* prev;
    Block* next;
  };

  static void link(Block* b) {
    Block& ring = current->ring_;
    b->prev = &ring;
    b->next = ring.next;
    ring.next->prev = b;
    ring.next = b;
  }
  static void unlink(Block* b) {
    b->prev->next = b->next;
    b->next->prev = b->prev;
  }
  static void spend() {
    if (current->armed_ && !current->budget_.spend(1)) std::longjmp(current->jump_, 1);
  }
  static void* data_of(Block* b) { return b + 1; }
  static Block* block_of(void* p) { return static_cast<Block*>(p) - 1; }

  // The library aborts on a null from its allocator, as it does with its own.
  static void* on_calloc(std::size_t count, std::size_t size) {
    spend();
    if (size && count > (SIZE_MAX - sizeof(Block)) / size) std::abort();
    auto* b = static_cast<Block*>(std::calloc(1, sizeof(Block) + count * size));
    if (!b) std::abort();
    link(b);
    return data_of(b);
  }
  static void* on_realloc(void* p, std::size_t size) {
    spend();
    if (!p) return on_calloc(1, size);
    Block* old = block_of(p);
    unlink(old);
    auto* b = static_cast<Block*>(std::realloc(old, sizeof(Block) + size));
    if (!b) std::abort();
    link(b);
    return data_of(b);
  }
  static void on_free(void* p) {
    if (!p) return;
    unlink(block_of(p));
    std::free(block_of(p));
  }

  static thread_local ParseArena* current;

  SyntaxBudget& budget_;
  ParseArena* outer_;
  Block ring_{&ring_, &ring_};
  cmark_mem mem_{on_calloc, on_realloc, on_free};
  std::jmp_buf jump_{};
  bool armed_ = false;
};

thread_local ParseArena* ParseArena::current = nullptr;

// What rendering spends from, and the allocator of the parsed tree.
struct Work {
  SyntaxBudget& budget;
  cmark_mem* mem;
};

// The library's renderer looks up the block around every node it enters or leaves by walking up
// the tree, so inline nodes nested n deep cost it about n steps each.
std::uint64_t render_steps(cmark_node* node) {
  std::uint64_t steps = 0, depth = 0;
  cmark_iter* it = cmark_iter_new(node);
  for (auto ev = cmark_iter_next(it); ev != CMARK_EVENT_DONE; ev = cmark_iter_next(it)) {
    switch (cmark_node_get_type(cmark_iter_get_node(it))) {
      case CMARK_NODE_EMPH:
      case CMARK_NODE_STRONG:
      case CMARK_NODE_LINK:
      case CMARK_NODE_IMAGE:
      case CMARK_NODE_CUSTOM_INLINE:  // the inline nodes that hold others
        if (ev == CMARK_EVENT_ENTER) ++depth;
        steps += depth + 1;
        if (ev == CMARK_EVENT_EXIT) --depth;
        break;
      default: steps += depth + 1;
    }
  }
  cmark_iter_free(it);
  return steps;
}

// Containers nested deeper than this go to the library's renderer, which needs no stack per level.
constexpr int kMaxOwnDepth = 32;

std::string render_block(cmark_node* node, int depth, Work& work);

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

std::string render_blocks(cmark_node* parent, bool tight, int depth, Work& work) {
  std::string out;
  bool first = true;
  cmark_node_type prev = CMARK_NODE_NONE;  // leaves are freed once rendered: keep only the type
  for (cmark_node* child : children_of(parent)) {
    if (work.budget.exhausted()) return out;
    const cmark_node_type type = cmark_node_get_type(child);
    if (!first) {
      out += tight ? "\n" : "\n\n";
      // Two lists in a row would read back as one.
      if (prev == CMARK_NODE_LIST && type == CMARK_NODE_LIST) out += "<!-- end list -->\n\n";
    }
    first = false;
    out += render_block(child, depth, work);
    prev = type;
  }
  return out;
}

std::string render_list(cmark_node* list, int depth, Work& work) {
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
    std::string body = render_blocks(item, tight, depth + 1, work);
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

// The library's renderer writes strong emphasis around emphasis alone as `***x***`, which reads
// back as emphasis around strong: the inner emphasis is written with underscores, `**_x_**`.
void keep_strong_around_emphasis(cmark_node* node, cmark_mem* mem) {
  std::vector<cmark_node*> inner;
  cmark_iter* it = cmark_iter_new(node);
  for (auto ev = cmark_iter_next(it); ev != CMARK_EVENT_DONE; ev = cmark_iter_next(it)) {
    cmark_node* n = cmark_iter_get_node(it);
    cmark_node* parent = cmark_node_parent(n);
    if (ev == CMARK_EVENT_ENTER && cmark_node_get_type(n) == CMARK_NODE_EMPH && parent &&
        cmark_node_get_type(parent) == CMARK_NODE_STRONG && !cmark_node_previous(n) && !cmark_node_next(n))
      inner.push_back(n);
  }
  cmark_iter_free(it);
  for (cmark_node* emph : inner) {
    cmark_node* written = cmark_node_new_with_mem(CMARK_NODE_CUSTOM_INLINE, mem);
    cmark_node_set_on_enter(written, "_");
    cmark_node_set_on_exit(written, "_");
    while (cmark_node* child = cmark_node_first_child(emph)) cmark_node_append_child(written, child);
    cmark_node_insert_before(emph, written);
    cmark_node_free(emph);
  }
}

// A block through the library's renderer, in a document of its own.
std::string render_leaf(cmark_node* node, Work& work) {
  if (!work.budget.spend(render_steps(node))) return {};
  keep_strong_around_emphasis(node, work.mem);
  // The library frees a tree with its root's allocator, and allocates the rendering with it.
  NodePtr doc(cmark_node_new_with_mem(CMARK_NODE_DOCUMENT, work.mem), &cmark_node_free);
  cmark_node_unlink(node);
  cmark_node_append_child(doc.get(), node);
  char* rendered = cmark_render_commonmark(doc.get(), CMARK_OPT_DEFAULT, 0);
  std::string out = rendered ? rendered : "";
  work.mem->free(rendered);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string render_block(cmark_node* node, int depth, Work& work) {
  const auto type = cmark_node_get_type(node);
  if (depth >= kMaxOwnDepth && (type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST)) return render_leaf(node, work);
  switch (type) {
    case CMARK_NODE_BLOCK_QUOTE: return prefix_lines(render_blocks(node, false, depth + 1, work), "> ", "> ");
    case CMARK_NODE_LIST: return render_list(node, depth, work);
    case CMARK_NODE_CODE_BLOCK: return render_code_block(node);
    default: return render_leaf(node, work);
  }
}

std::string over_budget() {
  return "this text takes too long to format (over " + std::to_string(kBudgetTime.count() / 1000) +
         " s); it is left unchanged";
}

}  // namespace

namespace {

bool is_fence_line(std::string_view line, std::string_view fence) {
  if (!line.starts_with(fence)) return false;
  for (char c : line.substr(fence.size()))
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

// The length of a leading YAML front-matter block: a first line "---", up to and with the next
// line "---" or "...". Site generators and form templates read it; as Markdown it would become a
// rule and a heading. 0 when the text has none.
std::size_t front_matter_length(std::string_view text) {
  std::size_t lf = text.find('\n');
  if (lf == std::string_view::npos || !is_fence_line(text.substr(0, lf), "---")) return 0;
  std::size_t at = lf + 1;
  while (at < text.size()) {
    lf = text.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view line = text.substr(at, end - at);
    if (is_fence_line(line, "---") || is_fence_line(line, "...")) return lf == std::string_view::npos ? end : end + 1;
    at = end + 1;
  }
  return 0;
}

// The HTML a document renders to, with the comments that keep two lists apart left out.
std::string html_of(cmark_node* doc, cmark_mem* mem) {
  // The library allocates the rendering with the tree's allocator.
  char* rendered = cmark_render_html(doc, CMARK_OPT_UNSAFE);
  std::string out = rendered ? rendered : "";
  mem->free(rendered);
  constexpr std::string_view kEndList = "<!-- end list -->\n";
  for (auto at = out.find(kEndList); at != std::string::npos; at = out.find(kEndList, at)) out.erase(at, kEndList.size());
  return out;
}

// Whether `formatted` renders to `html`; none when the budget runs out on the way.
std::optional<bool> renders_to(std::string_view formatted, const std::string& html, SyntaxBudget& budget) {
  ParseArena arena(budget);
  NodePtr doc(arena.parse(formatted), &cmark_node_free);
  if (!doc || !budget.spend(render_steps(doc.get()))) return std::nullopt;
  return html_of(doc.get(), arena.mem()) == html;
}

Result<std::string> format_markdown_body(std::string_view text) {
  SyntaxBudget budget(text.size());
  std::string out, before;
  {
    ParseArena arena(budget);
    NodePtr doc(arena.parse(text), &cmark_node_free);
    if (!doc || !budget.spend(render_steps(doc.get()))) return fail(over_budget());
    before = html_of(doc.get(), arena.mem());
    Work work{budget, arena.mem()};
    out = render_blocks(doc.get(), false, 0, work);
    if (budget.exhausted()) return fail(over_budget());
  }
  if (!out.empty()) out.push_back('\n');
  // Formatting must not change what the text renders to; where the renderer would, the text stays.
  const auto same = renders_to(out, before, budget);
  if (!same) return fail(over_budget());
  return *same ? out : std::string(text);
}

}  // namespace

Result<std::string> format_markdown(std::string_view text) {
  const std::size_t front = front_matter_length(text);
  if (front == 0) return format_markdown_body(text);
  std::string_view rest = text.substr(front);
  auto body = format_markdown_body(rest);
  if (!body || *body == rest) return body ? Result<std::string>(std::string(text)) : body;
  std::string out(text.substr(0, front));
  if (out.back() != '\n' && !body->empty()) out.push_back('\n');
  // One blank line after the block when the text had one.
  const std::size_t first = rest.find_first_not_of(" \t\r");
  if (!body->empty() && first != std::string_view::npos && rest[first] == '\n') out.push_back('\n');
  return out + *body;
}

}  // namespace zel::syntax
