/*
 * Answers questions about JSX elements and createElement calls by reading the syntax tree, without
 * keeping state. The element functions go through jsx_opening first, so an element with a closing
 * tag and a self-closing one are read alike. Lookups that find nothing return a null node or an
 * empty view, which callers must test for.
 */
#include "js/jsx_util.h"

#include "js/ast_util.h"

namespace zel::diag::js {

Node jsx_opening(Node element) {
  if (element.is("jsx_element")) return element.field("open_tag");
  return element;
}

std::string_view jsx_tag_name(Node element) {
  Node name = jsx_opening(element).field("name");
  return name ? name.text() : std::string_view();
}

std::string_view jsx_attribute_name(Node attribute) {
  Node n = attribute.named_child(0);
  return n ? n.text() : std::string_view();
}

// Relies on child order: the name is the first named child and the value the second.
Node jsx_attribute_value(Node attribute) { return attribute.named_child(1); }

// Spread attributes are passed over, so a null result does not prove that the prop is unset. Of
// duplicate attributes the first is returned.
Node jsx_attribute(Node element, std::string_view name) {
  for (Node a : jsx_opening(element).fields("attribute"))
    if (a.is("jsx_attribute") && jsx_attribute_name(a) == name) return a;
  return {};
}

// A self-closing element gives an empty list. Text that holds more than blanks is kept as one
// child, with its outer white space.
std::vector<Node> jsx_children(Node element) {
  std::vector<Node> out;
  if (!element.is("jsx_element")) return out;
  for (Node c : element.named_children()) {
    if (c.field_name() == "open_tag" || c.field_name() == "close_tag") continue;
    if (c.is("jsx_text")) {
      bool blank = true;
      for (char ch : c.text())
        if (ch != ' ' && ch != '\n' && ch != '\t' && ch != '\r') blank = false;
      if (blank) continue;
    }
    out.push_back(c);
  }
  return out;
}

bool is_jsx_element(Node n) { return n.is("jsx_element") || n.is("jsx_self_closing_element"); }

bool is_create_element_call(Node call) {
  if (!call.is("call_expression")) return false;
  Node f = callee(call);
  if (f.is("identifier")) return f.text() == "createElement";
  // The empty object name matches any, so `React.createElement` and `h.createElement` both pass,
  // while `a.b.createElement` does not.
  return is_member(f, "", "createElement") && unparen(f.field("object")).is("identifier");
}

// For `{ name }` the result is the shorthand identifier itself rather than a pair, so callers must
// check the kind before reading a value. Props that are not an object literal, and spreads inside
// one, are not looked into.
Node create_element_prop(Node call, std::string_view name) {
  auto args = call_arguments(call);
  if (args.size() < 2 || !args[1].is("object")) return {};
  for (Node p : args[1].named_children()) {
    if (p.is("pair")) {
      Node key = p.field("key");
      std::string_view k = key.text();
      if (key.is("string")) {
        // A quoted key is compared by its decoded value, so `"key"` and `key` find the same prop.
        auto v = string_value(key);
        if (v && *v == name) return p;
      } else if (k == name) {
        return p;
      }
    } else if (p.is("shorthand_property_identifier") && p.text() == name) {
      return p;
    }
  }
  return {};
}

}  // namespace zel::diag::js
