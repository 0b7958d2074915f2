#pragma once
// JSX elements and React.createElement calls seen the same way: a tag name, props and children.
#include <string_view>
#include <vector>

#include "js/syntax_tree.h"

namespace zel::diag::js {

// The opening element of a jsx_element, or the self-closing element itself.
Node jsx_opening(Node element);
// The tag name text ("div", "Foo.Bar"); empty for fragments.
std::string_view jsx_tag_name(Node element);
// The jsx_attribute named `name` of an element, or null.
Node jsx_attribute(Node element, std::string_view name);
std::string_view jsx_attribute_name(Node attribute);
// The value node of an attribute (string, jsx_expression, element), or null for `<a b>`.
Node jsx_attribute_value(Node attribute);
// Children of a jsx_element other than white-space-only text.
std::vector<Node> jsx_children(Node element);
bool is_jsx_element(Node n);  // jsx_element or jsx_self_closing_element

// `React.createElement(...)` or `createElement(...)`.
bool is_create_element_call(Node call);
// The pair of a createElement props object literal whose key is `name`, or null.
Node create_element_prop(Node call, std::string_view name);

}  // namespace zel::diag::js
