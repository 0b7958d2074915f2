// The a11y rules on ARIA roles and properties, and on focus order through tabIndex.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "js/registry.h"
#include "js/rules_a11y_util.h"

namespace zel::diag::js {
namespace {

using namespace a11y;

// Checks role, aria-* and tabIndex attributes of JSX elements, one function per rule, and reports
// what breaks the rule; no fixes are offered. Each rule gets an opening or self-closing element,
// reads attribute values through static_value, compares them with the aria tables and reports
// through the RuleContext. Values known only at run time are mostly passed over rather than
// guessed at. The rules share no mutable state and don't depend on one another's order;
// add_a11y_aria_rules at the end is what makes them reachable from outside.
const std::vector<std::string_view> kElementKinds = {"jsx_opening_element", "jsx_self_closing_element"};

// Splits on spaces, tabs and newlines and copies each word, so the result may outlive s. Blank
// input gives an empty list.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n')) ++p;
    std::size_t e = p;
    while (e < s.size() && s[e] != ' ' && s[e] != '\t' && s[e] != '\n') ++e;
    // After trailing blanks e equals p; without this test "button " would yield "button" and an
    // empty word.
    if (e > p) out.emplace_back(s.substr(p, e - p));
    p = e;
  }
  return out;
}

// The first role of a static role attribute, lowercased; empty when absent or dynamic.
std::string explicit_role(Node el) {
  auto v = static_value(attr(el, "role"));
  if (!v) return {};
  auto ws = words(*v);
  if (ws.empty()) return {};
  // Only the first word counts here, so "button link" is judged as button; use_valid_aria_role
  // looks at every word.
  std::string r = ws[0];
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Reads tabIndex as a number, from a string or an expression: "0" and {0} give 0, {-1} gives -1.
// Nothing is returned when it is absent, dynamic or not wholly a number.
std::optional<double> tabindex_of(Node el) {
  auto v = static_value(attr(el, "tabIndex"));
  // strtod on an empty string stops at its terminator and returns 0, which would pass the test
  // below as a real tabIndex of 0.
  if (!v || v->empty()) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(v->c_str(), &end);
  // A leftover character means the text was no plain number: "1a" stops at the a, and a bare
  // tabIndex, which static_value reads as "true", stops at once.
  if (!end || *end != '\0') return std::nullopt;
  return d;
}

bool is_focusable(Node el) {
  // A readable tabIndex outranks the tag, so a button with tabIndex={-1} doesn't count as
  // focusable. A dynamic one leaves the decision to the tag.
  if (auto t = tabindex_of(el)) return *t >= 0;
  return aria::is_interactive_element(tag(el), attributes_of(el));
}

void no_aria_hidden_on_focusable(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  Node hidden = attr(el, "aria-hidden");
  auto v = static_value(hidden);
  // A bare aria-hidden also reads as "true" and goes on to the focus test; a dynamic value ends
  // the rule here.
  if (!v || *v != "true") return;
  if (is_focusable(el)) ctx.report(hidden, "Disallow aria-hidden=\"true\" from being set on focusable elements.");
}

void no_aria_unsupported_elements(Node el, RuleContext& ctx) {
  if (!is_dom(el) || !aria::is_reserved_element(tag(el))) return;
  for (Node a : el.fields("attribute")) {
    if (!a.is("jsx_attribute")) continue;
    std::string_view name = jsx_attribute_name(a);
    if (name == "role" || name.substr(0, 5) == "aria-") {
      ctx.report(a, "Avoid the role attribute and aria-* attributes when using " + std::string(tag(el)) + " elements.");
      // One report per element, on the first offending attribute in source order.
      return;
    }
  }
}

bool is_presentation(std::string_view r) { return r == "presentation" || r == "none"; }

void no_interactive_to_noninteractive(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  std::string role = explicit_role(el);
  // A role name the table doesn't know is no evidence of a non-interactive role; judging role
  // names is left to use_valid_aria_role.
  if (role.empty() || !aria::role(role)) return;
  if (!aria::is_interactive_element(tag(el), attributes_of(el))) return;
  if (aria::is_interactive_role(role)) return;
  // Presentation on a table row or cell stays allowed as a layout escape hatch.
  std::string_view t = tag(el);
  // The exemption also covers li, and holds for presentation and none alone; another
  // non-interactive role on these tags goes on to the report.
  if (is_presentation(role) && (t == "tr" || t == "td" || t == "th" || t == "li")) return;
  ctx.report(attr(el, "role"), "Interactive elements should not be assigned non-interactive roles.");
}

void no_noninteractive_to_interactive(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  std::string role = explicit_role(el);
  if (role.empty() || !aria::is_interactive_role(role)) return;
  if (!aria::is_non_interactive_element(tag(el), attributes_of(el))) return;
  // Lists may become menus, trees or tab lists; their items follow.
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> allowed = {
      {"ul", {"listbox", "menu", "menubar", "radiogroup", "tablist", "tree", "treegrid"}},
      {"ol", {"listbox", "menu", "menubar", "radiogroup", "tablist", "tree", "treegrid"}},
      {"li", {"menuitem", "menuitemcheckbox", "menuitemradio", "option", "row", "tab", "treeitem"}},
      {"table", {"grid"}},
      {"td", {"gridcell"}},
      {"fieldset", {"radiogroup", "presentation"}},
  };
  // Tag and role must match within the same entry: menu is accepted on ul, but not on table, whose
  // entry lists only grid.
  for (const auto& [t, roles] : allowed)
    if (tag(el) == t && std::find(roles.begin(), roles.end(), role) != roles.end()) return;
  ctx.report(attr(el, "role"), "The HTML element " + std::string(tag(el)) +
                                   " is non-interactive and should not have an interactive role.");
}

void no_noninteractive_tabindex(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  Node tab = attr(el, "tabIndex");
  auto t = tabindex_of(el);
  // Negative values pass, since tabIndex={-1} keeps an element out of the tab order and only lets
  // scripts focus it.
  if (!tab || !t || *t < 0) return;
  std::string role = explicit_role(el);
  if (role.empty() && attr(el, "role")) return;  // a dynamic role
  // A static role decides alone, without a look at the tag: a div with role="button" may have
  // tabIndex={0}. An unknown role is passed over too. Only without a role does the tag's own
  // interactivity count.
  if (!role.empty() ? aria::is_interactive_role(role) || !aria::role(role)
                    : aria::is_interactive_element(tag(el), attributes_of(el)))
    return;
  ctx.report(tab, "The HTML element " + std::string(tag(el)) + " is non-interactive. Do not use tabIndex.");
}

void no_redundant_roles(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  std::string role = explicit_role(el);
  if (role.empty()) return;
  // An element may have several implicit roles; the first match reports and returns, so the
  // attribute is reported once.
  for (auto r : aria::implicit_roles(tag(el), attributes_of(el)))
    if (r == role) {
      ctx.report(attr(el, "role"), "Using the role attribute '" + role + "' on the '" + std::string(tag(el)) +
                                       "' element is redundant, because it is implied by its semantic.");
      return;
    }
}

void use_aria_activedescendant_with_tabindex(Node el, RuleContext& ctx) {
  // The mere presence of tabIndex satisfies this rule, whatever its value, even negative or
  // dynamic.
  if (!is_dom(el) || !attr(el, "aria-activedescendant") || attr(el, "tabIndex")) return;
  if (aria::is_interactive_element(tag(el), attributes_of(el))) return;
  ctx.report(attr(el, "aria-activedescendant"), "Enforce elements with aria-activedescendant are tabbable.");
}

void use_aria_props_for_role(Node el, RuleContext& ctx) {
  if (!is_dom(el)) return;
  std::string role = explicit_role(el);
  const aria::Role* r = role.empty() ? nullptr : aria::role(role);
  // A spread may supply the required attributes at run time, so nothing can be called missing.
  if (!r || has_spread(el)) return;
  // The element's own semantics already carry the state (a checkbox input is checked or not).
  std::string_view t = tag(el);
  if (t == "input" && (role == "checkbox" || role == "radio" || role == "switch")) return;
  std::string missing;
  for (auto p : r->required) {
    // Presence is enough here; use_valid_aria_values judges the value.
    if (attr(el, p)) continue;
    if (!missing.empty()) missing += ", ";
    missing += p;
  }
  if (!missing.empty())
    ctx.report(attr(el, "role"), "The element with the " + role + " ARIA role does not have the required ARIA attributes: " +
                                     missing + ".");
}

// Has no is_dom test, so aria-* names on components are checked as well. Each unknown name gets
// its own report.
void use_valid_aria_props(Node el, RuleContext& ctx) {
  for (Node a : el.fields("attribute")) {
    if (!a.is("jsx_attribute")) continue;
    std::string_view name = jsx_attribute_name(a);
    if (name.substr(0, 5) != "aria-") continue;
    if (!aria::property(name)) ctx.report(a, "The element contains invalid ARIA attribute " + std::string(name) + ".");
  }
}

void use_valid_aria_role(Node el, RuleContext& ctx) {
  Node a = attr(el, "role");
  if (!a) return;
  // Must come before static_value, which would turn a bare role into the text "true".
  if (!jsx_attribute_value(a)) {
    ctx.report(a, "Enforce that elements with ARIA roles must use a valid, non-abstract ARIA role.");
    return;
  }
  auto v = static_value(a);
  if (!v) return;
  auto ws = words(*v);
  // A blank role has no words and is reported as invalid.
  bool ok = !ws.empty();
  for (const auto& w : ws) {
    const aria::Role* r = aria::role(w);
    // One unknown or abstract word spoils the whole list, even when a valid role stands first.
    if (!r || r->abstract) ok = false;
  }
  if (!ok) ctx.report(a, "Enforce that elements with ARIA roles must use a valid, non-abstract ARIA role.");
}

void use_valid_aria_values(Node el, RuleContext& ctx) {
  for (Node a : el.fields("attribute")) {
    if (!a.is("jsx_attribute")) continue;
    std::string_view name = jsx_attribute_name(a);
    const aria::Property* p = name.substr(0, 5) == "aria-" ? aria::property(name) : nullptr;
    // Unknown names belong to use_valid_aria_props. An attribute without a value is skipped here,
    // before static_value would read it as "true".
    if (!p || !jsx_attribute_value(a)) continue;
    if (is_undefined_value(a)) continue;
    auto v = static_value(a);
    if (!v) continue;
    if (!aria::valid_value(*p, *v))
      ctx.report(a, "The value of the ARIA attribute " + std::string(name) + " is not correct.");
  }
}

}  // namespace

// Appends to out and keeps what it holds. Call it after static initialization: kElementKinds is
// filled at start-up, and an initializer in another source file might copy it while still empty.
void add_a11y_aria_rules(std::vector<RuleSpec>& out) {
  out.push_back({"a11y", "noAriaHiddenOnFocusable", kElementKinds, no_aria_hidden_on_focusable});
  out.push_back({"a11y", "noAriaUnsupportedElements", kElementKinds, no_aria_unsupported_elements});
  out.push_back({"a11y", "noInteractiveElementToNoninteractiveRole", kElementKinds, no_interactive_to_noninteractive});
  out.push_back({"a11y", "noNoninteractiveElementToInteractiveRole", kElementKinds, no_noninteractive_to_interactive});
  out.push_back({"a11y", "noNoninteractiveTabindex", kElementKinds, no_noninteractive_tabindex});
  out.push_back({"a11y", "noRedundantRoles", kElementKinds, no_redundant_roles});
  out.push_back({"a11y", "useAriaActivedescendantWithTabindex", kElementKinds, use_aria_activedescendant_with_tabindex});
  out.push_back({"a11y", "useAriaPropsForRole", kElementKinds, use_aria_props_for_role});
  out.push_back({"a11y", "useValidAriaProps", kElementKinds, use_valid_aria_props});
  out.push_back({"a11y", "useValidAriaRole", kElementKinds, use_valid_aria_role});
  out.push_back({"a11y", "useValidAriaValues", kElementKinds, use_valid_aria_values});
}

}  // namespace zel::diag::js
