#pragma once
// What the accessibility rules ask of ARIA and HTML: roles and their properties, property value
// types, implicit roles of elements, interactive and non-interactive elements, void elements and
// language tags.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::diag::aria {

struct Role {
  std::string_view name;
  bool abstract = false;
  std::vector<std::string_view> props;
  std::vector<std::string_view> required;
  std::vector<std::string_view> prohibited;
  std::vector<std::string_view> supers;
  bool supports(std::string_view prop) const;
  bool is_a(std::string_view ancestor) const;
};

enum class ValueType { String, Id, IdList, Integer, Number, Boolean, Tristate, Token, TokenList };

struct Property {
  std::string_view name;
  ValueType type = ValueType::String;
  std::vector<std::string_view> values;  // for token and token lists
  bool allow_undefined = false;
};

const Role* role(std::string_view name);
const Property* property(std::string_view name);
// Whether a literal attribute value is valid for the property's type.
bool valid_value(const Property& p, std::string_view value);

bool is_dom_element(std::string_view name);
// Elements that take no ARIA role or attribute: meta, script, style, ...
bool is_reserved_element(std::string_view name);
bool is_void_element(std::string_view name);

// An element's attribute value by name; nullopt when absent. A valueless attribute gives "".
using Attributes = std::function<std::optional<std::string>(std::string_view)>;

// The element's implicit roles, from the most specific matching concept.
std::vector<std::string_view> implicit_roles(std::string_view element, const Attributes& attrs);

// Roles that take user input: descendants of widget, and toolbar.
bool is_interactive_role(std::string_view role);
bool is_interactive_element(std::string_view element, const Attributes& attrs);
bool is_non_interactive_element(std::string_view element, const Attributes& attrs);

// A well-formed language tag whose language, script and region subtags are registered.
bool is_valid_lang(std::string_view tag);

}  // namespace zel::diag::aria
