/*
 * Small helpers that the lint rules use to ask about syntax nodes: what a node is, what it
 * contains, and what it means once parentheses, labels or layout are set aside. They keep no state
 * beyond a fixed word list and read the tree without changing it. Missing parts come back as empty
 * nodes, views or lists, so calls can be chained without a test after each one.
 */
#include "js/ast_util.h"

#include <unordered_set>

namespace zel::diag::js {

// Strips nested parentheses from the outside in, so ((a)) gives a. Parentheses without a named
// child are returned as they are.
Node unparen(Node n) {
  while (n.is("parenthesized_expression")) {
    Node inner = n.named_child(0);
    if (!inner) break;
    n = inner;
  }
  return n;
}

// Goes the other way from unparen: it climbs to the outermost parentheses directly around the
// node.
Node outer_paren(Node n) {
  while (n.parent().is("parenthesized_expression")) n = n.parent();
  return n;
}

bool is_function_like(Node n) {
  std::string_view k = n.kind();
  return k == "function_declaration" || k == "function_expression" || k == "function" || k == "arrow_function" ||
         k == "generator_function" || k == "generator_function_declaration" || k == "method_definition";
}

// Arrow functions are left out because they take `this` from their surroundings. Class bodies
// count because field initializers have their own `this`.
bool binds_this(Node n) {
  std::string_view k = n.kind();
  return (is_function_like(n) && k != "arrow_function") || k == "class_body" || k == "class_static_block";
}

// The search starts at the parent, so a function passed in gives the one around it, or an empty
// node at top level.
Node enclosing_function(Node n) {
  for (Node p = n.parent(); p; p = p.parent())
    if (is_function_like(p)) return p;
  return {};
}

// A case clause also has its test value as a child, so just its body field is taken.
std::vector<Node> statements_of(Node container) {
  if (container.is("switch_case") || container.is("switch_default")) return case_statements(container);
  return container.named_children();
}

std::vector<Node> case_statements(Node clause) { return clause.fields("body"); }

std::vector<Node> call_arguments(Node call) {
  Node args = call.field("arguments");
  if (!args) return {};
  return args.named_children();
}

std::string_view member_property(Node member) {
  Node p = member.field("property");
  return p ? p.text() : std::string_view();
}

// An empty object or property name matches anything. The object is compared only when it is a
// plain identifier, so a.b.c doesn't match object "b".
bool is_member(Node n, std::string_view object, std::string_view property) {
  n = unparen(n);
  if (!n.is("member_expression")) return false;
  Node o = unparen(n.field("object"));
  if (!object.empty() && !(o.is("identifier") && o.text() == object)) return false;
  return property.empty() || member_property(n) == property;
}

Node callee(Node call) { return unparen(call.field("function")); }

bool is_string_literal(Node n) { return n.is("string"); }

// Gives the decoded value, or nullopt when the node isn't a string or holds something not decoded
// here.
std::optional<std::string> string_value(Node n) {
  if (!n.is("string")) return std::nullopt;
  std::string out;
  for (Node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.is("string_fragment")) {
      out += c.text();
    } else if (c.is("escape_sequence")) {
      std::string_view e = c.text();
      if (e.size() != 2) return std::nullopt;
      switch (e[1]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case '\'': out += '\''; break;
        case '"': out += '"'; break;
        case '0': out += '\0'; break;
        default: return std::nullopt;
      }
    } else if (c.named() && !c.extra()) {
      return std::nullopt;
    }
  }
  return out;
}

bool is_literal(Node n) {
  std::string_view k = n.kind();
  if (k == "string" || k == "number" || k == "true" || k == "false" || k == "null" || k == "regex") return true;
  // A template counts as a literal only while it has no ${...} part.
  if (k == "template_string") return !n.child_of_kind("template_substitution");
  return false;
}

// Nodes without an operator field fall back to their first unnamed child, which is the first bare
// token.
std::string_view operator_of(Node n) {
  Node op = n.field("operator");
  if (op) return op.text();
  for (Node c = n.first_child(); c; c = c.next_sibling())
    if (!c.named()) return c.text();
  return {};
}

bool has_type_keyword(Node n) {
  for (Node c = n.first_child(); c; c = c.next_sibling())
    if (!c.named() && c.kind() == "type") return true;
  return false;
}

// The whole leading run of blanks is returned, even when the offset lies inside it.
std::string indentation_at(std::string_view text, std::uint32_t offset) {
  std::uint32_t ls = offset;
  while (ls > 0 && text[ls - 1] != '\n') --ls;
  std::uint32_t e = ls;
  while (e < text.size() && (text[e] == ' ' || text[e] == '\t')) ++e;
  return std::string(text.substr(ls, e - ls));
}

// Only ASCII names pass, and reserved words do too: "a1" and "class" are accepted, "1a" is not.
// Use is_reserved_word to rule the latter group out.
bool is_identifier_name(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (i > 0 && digit))) return false;
  }
  return true;
}

bool is_reserved_word(std::string_view s) {
  // The list includes words reserved only in strict mode or modules, such as "let", "static" and
  // "await".
  static const std::unordered_set<std::string_view> words = {
      "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do", "else",
      "enum", "export", "extends", "false", "finally", "for", "function", "if", "import", "in", "instanceof",
      "new", "null", "return", "super", "switch", "this", "throw", "true", "try", "typeof", "var", "void",
      "while", "with", "yield", "let", "static", "implements", "interface", "package", "private", "protected",
      "public", "await"};
  return words.count(s) > 0;
}

// Skips stacked labels, so a: b: for (;;) {} gives the loop.
Node labeled_body(Node labeled) {
  Node b = labeled.field("body");
  while (b.is("labeled_statement")) b = b.field("body");
  return b;
}

// Joins the leaf tokens with single blanks and leaves out extras such as comments, so a+b and a  +
// b both give "a + b" and can be compared regardless of layout.
std::string token_text(Node n) {
  std::string out;
  if (!n) return out;
  const SyntaxTree* t = n.tree();
  for (std::uint32_t i = n.index(); i <= n.last() && i < t->size(); ++i) {
    Node c = t->at(i);
    if (c.child_count() != 0 || c.extra()) continue;
    if (!out.empty()) out += ' ';
    out += c.text();
  }
  return out;
}

}  // namespace zel::diag::js
