#pragma once
// What the a11y rules read off a JSX element: its tag, its attributes and their static values.
#include <optional>
#include <string>
#include <string_view>

#include "js/aria/aria.h"
#include "js/ast_util.h"
#include "js/jsx_util.h"
#include "zel/unicode.h"

namespace zel::diag::js::a11y {

// The opening or self-closing element; rules visit those two kinds.
inline std::string_view tag(Node el) {
  Node name = el.field("name");
  return name ? name.text() : std::string_view();
}

// A lowercase tag without a namespace or member access is an HTML element.
inline bool is_dom(Node el) {
  std::string_view t = tag(el);
  return !t.empty() && t[0] >= 'a' && t[0] <= 'z' && t.find('.') == std::string_view::npos &&
         t.find(':') == std::string_view::npos;
}

inline bool has_spread(Node el) {
  for (Node a : el.fields("attribute"))
    if (a.is("jsx_expression")) return true;
  return false;
}

using zel::unicode::ascii_iequal;

inline Node attr(Node el, std::string_view name) { return jsx_attribute(el, name); }

// JSX names differ from HTML ones in case only (tabIndex, accessKey).
inline Node attr_icase(Node el, std::string_view name) {
  for (Node a : el.fields("attribute"))
    if (a.is("jsx_attribute") && ascii_iequal(jsx_attribute_name(a), name)) return a;
  return {};
}

// The expression inside `{...}` of an attribute value, or the string literal itself.
inline Node value_expr(Node a) {
  Node v = jsx_attribute_value(a);
  if (v.is("jsx_expression")) return unparen(v.named_child(0));
  return v;
}

// The value an attribute has when it is known from the source: "" for `<a b>`, the text of a
// string, a template without substitutions, a number or a boolean literal.
inline std::optional<std::string> static_value(Node a) {
  if (!a) return std::nullopt;
  Node v = jsx_attribute_value(a);
  if (!v) return std::string("true");
  Node e = value_expr(a);
  if (e.is("string")) {
    auto s = string_value(e);
    if (s) return s;
    std::string_view t = e.text();
    return std::string(t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
  }
  if (e.is("template_string") && !e.child_of_kind("template_substitution")) {
    std::string_view t = e.text();
    return std::string(t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
  }
  if (e.is("number") || e.is("true") || e.is("false")) return std::string(e.text());
  if (e.is("unary_expression") && operator_of(e) == "-" && unparen(e.field("argument")).is("number"))
    return "-" + std::string(unparen(e.field("argument")).text());
  return std::nullopt;
}

inline bool is_undefined_value(Node a) {
  Node e = value_expr(a);
  return (e.is("identifier") && e.text() == "undefined") || e.is("undefined") || e.is("null");
}

// Attributes as the ARIA tables ask for them; a dynamic value counts as present and empty.
inline aria::Attributes attributes_of(Node el) {
  return [el](std::string_view name) -> std::optional<std::string> {
    Node a = attr_icase(el, name);
    if (!a) return std::nullopt;
    if (!jsx_attribute_value(a)) return std::string();
    auto v = static_value(a);
    return v ? *v : std::string();
  };
}

inline bool is_hidden(Node el) {
  Node a = attr(el, "aria-hidden");
  if (!a) return false;
  auto v = static_value(a);
  return !v || *v == "true";
}

// The jsx_element of an opening element, or the self-closing element itself.
inline Node element_of(Node el) { return el.is("jsx_opening_element") ? el.parent() : el; }

// Whether an element has content a screen reader can announce.
inline bool has_accessible_content(Node el) {
  if (attr(el, "dangerouslySetInnerHTML") || attr(el, "children")) return true;
  for (Node c : jsx_children(element_of(el))) {
    if (c.is("jsx_text")) return true;
    if (c.is("jsx_expression")) {
      Node e = c.named_child(0);
      if (e && !(e.is("identifier") && e.text() == "undefined")) return true;
      continue;
    }
    if (is_jsx_element(c) && !is_hidden(jsx_opening(c))) return true;
  }
  return false;
}

}  // namespace zel::diag::js::a11y
