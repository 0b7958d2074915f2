/*
 * Answers questions about ARIA roles, properties, elements and language tags from generated string
 * tables. On first use the rows are split into lookup maps and concept lists, which all later
 * queries share read-only. Element queries match a tag and its attributes against the concept
 * lists, and the most constrained match supplies the roles or accessibility object types. The
 * interactive and non-interactive checks build on those results, while the language check searches
 * the subtag tables directly.
 */
#include "js/aria/aria.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "js/aria/aria_tables.h"
#include "zel/unicode.h"

namespace zel::diag::aria {

namespace {

// Empty pieces are dropped, so "a  b" split at blanks gives "a" and "b", and an empty string gives
// an empty list. The pieces are views into the input, which must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  while (!s.empty()) {
    const auto p = s.find(sep);
    if (p != 0) out.push_back(s.substr(0, p));
    if (p == std::string_view::npos) break;
    s.remove_prefix(p + 1);
  }
  return out;
}

// A name not listed here becomes String, for which valid_value accepts everything.
ValueType value_type(std::string_view t) {
  if (t == "id") return ValueType::Id;
  if (t == "idlist") return ValueType::IdList;
  if (t == "integer") return ValueType::Integer;
  if (t == "number") return ValueType::Number;
  if (t == "boolean") return ValueType::Boolean;
  if (t == "tristate") return ValueType::Tristate;
  if (t == "token") return ValueType::Token;
  if (t == "tokenlist") return ValueType::TokenList;
  return ValueType::String;
}

// One table row after splitting: an element, the attribute constraints it must meet, and the names
// it yields when they hold.
struct Concept {
  std::string_view element;
  std::vector<std::string_view> attrs;
  std::vector<std::string_view> names;
};

// Keys and values are views into the static table text, so nothing here copies the strings.
struct Tables {
  std::unordered_map<std::string_view, Role> roles;
  std::unordered_map<std::string_view, Property> props;
  std::unordered_map<std::string_view, bool> elements;
  std::vector<Concept> element_roles;
  std::vector<Concept> element_ax;

  Tables() {
    for (std::size_t i = 0; i < kRoleCount; ++i) {
      const auto& r = kRoles[i];
      roles.emplace(r.name, Role{r.name, r.abstract, split(r.props, ' '), split(r.required, ' '),
                                 split(r.prohibited, ' '), split(r.supers, ' ')});
    }
    for (std::size_t i = 0; i < kPropCount; ++i) {
      const auto& p = kProps[i];
      props.emplace(p.name, Property{p.name, value_type(p.type), split(p.values, ' '), p.allow_undefined});
    }
    // emplace keeps the first entry if a name occurs twice.
    for (std::size_t i = 0; i < kElementCount; ++i) elements.emplace(kElements[i].name, kElements[i].reserved);
    for (std::size_t i = 0; i < kElementRoleCount; ++i) {
      const auto& c = kElementRoles[i];
      element_roles.push_back({c.element, split(c.attrs, ';'), split(c.names, ' ')});
    }
    for (std::size_t i = 0; i < kElementAxTypeCount; ++i) {
      const auto& c = kElementAxTypes[i];
      element_ax.push_back({c.element, split(c.attrs, ';'), split(c.names, ' ')});
    }
  }
};

// The function-local static is built by the first caller, and the language guarantees that this
// happens once even with several threads.
const Tables& tables() {
  static const Tables t;
  return t;
}

using zel::unicode::ascii_iequal;

// All constraints must hold. "type=checkbox" needs that value in any ASCII case, "href" just needs
// the attribute to be present, and "href!" needs it to be absent. A concept without constraints
// matches on the element name alone.
bool matches(const Concept& c, std::string_view element, const Attributes& attrs) {
  if (c.element != element) return false;
  for (auto a : c.attrs) {
    // back() needs a non-empty string, which holds because split() drops empty pieces.
    if (a.back() == '!') {
      if (attrs(a.substr(0, a.size() - 1))) return false;
      continue;
    }
    const auto eq = a.find('=');
    const auto got = attrs(a.substr(0, eq));
    if (!got) return false;
    if (eq != std::string_view::npos && !ascii_iequal(*got, a.substr(eq + 1))) return false;
  }
  return true;
}

// The names of the matching concept with the most attribute constraints.
std::vector<std::string_view> best_match(const std::vector<Concept>& concepts, std::string_view element,
                                         const Attributes& attrs) {
  // The comparison is strict, so among equally constrained matches the earlier table row wins.
  const Concept* best = nullptr;
  for (const auto& c : concepts)
    if (matches(c, element, attrs) && (!best || c.attrs.size() > best->attrs.size())) best = &c;
  return best ? best->names : std::vector<std::string_view>{};
}

bool contains(const std::vector<std::string_view>& v, std::string_view x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The subtag is lowered before the binary search, so the table must hold lower-case entries in
// byte order, or existing subtags would be missed.
bool registered(const char* const* table, std::size_t n, std::string_view subtag) {
  std::string lower(subtag);
  for (auto& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::binary_search(table, table + n, lower, [](const auto& a, const auto& b) {
    return std::string_view(a) < std::string_view(b);
  });
}

bool alpha(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

bool Role::supports(std::string_view prop) const { return contains(props, prop); }
// The supers list already holds every ancestor, so no walk up the hierarchy is needed. A role also
// counts as its own kind.
bool Role::is_a(std::string_view ancestor) const { return name == ancestor || contains(supers, ancestor); }

// Gives nullptr for an unknown name; otherwise the pointer refers to the shared tables and must
// not be freed.
const Role* role(std::string_view name) {
  const auto& t = tables().roles;
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

const Property* property(std::string_view name) {
  const auto& t = tables().props;
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

bool valid_value(const Property& p, std::string_view v) {
  const bool is_bool = v == "true" || v == "false";
  switch (p.type) {
    case ValueType::Boolean: return is_bool;
    case ValueType::Tristate: return is_bool || v == "mixed";
    // "-5" and "007" pass; "-", "+5" and "1.0" don't.
    case ValueType::Integer: return all_digits(v) || (v.size() > 1 && v[0] == '-' && all_digits(v.substr(1)));
    case ValueType::Number: {
      if (v.empty()) return false;
      char* end = nullptr;
      // strtod needs a terminated string, which a view doesn't promise. The value is valid if
      // parsing reached the end: "1.5" does, while "12px" stops at the "p".
      const std::string s(v);
      std::strtod(s.c_str(), &end);
      return end && *end == '\0';
    }
    case ValueType::Id: return !v.empty() && v.find(' ') == std::string_view::npos;
    case ValueType::IdList: return !split(v, ' ').empty();
    case ValueType::Token: {
      for (auto tok : p.values)
        if (ascii_iequal(tok, v)) return true;
      // A token property that lists just one of "true" and "false" accepts both.
      return is_bool && (contains(p.values, "true") || contains(p.values, "false"));
    }
    case ValueType::TokenList: {
      // Each token must be among the allowed values, and a value of blanks alone is refused.
      const auto toks = split(v, ' ');
      if (toks.empty()) return false;
      for (auto tok : toks) {
        bool ok = false;
        for (auto allowed : p.values) ok = ok || ascii_iequal(allowed, tok);
        if (!ok) return false;
      }
      return true;
    }
    case ValueType::String: return true;
  }
  return true;
}

bool is_dom_element(std::string_view name) { return tables().elements.count(name) > 0; }

bool is_reserved_element(std::string_view name) {
  const auto& t = tables().elements;
  auto it = t.find(name);
  return it != t.end() && it->second;
}

bool is_void_element(std::string_view name) {
  static const std::string_view kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                           "link", "meta", "param", "source", "track", "wbr"};
  return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

std::vector<std::string_view> implicit_roles(std::string_view element, const Attributes& attrs) {
  return best_match(tables().element_roles, element, attrs);
}

bool is_interactive_role(std::string_view name) {
  // Unknown and abstract roles are never interactive, even when they descend from widget.
  const Role* r = role(name);
  if (!r || r->abstract) return false;
  return r->is_a("widget") || name == "toolbar";
}

bool is_interactive_element(std::string_view element, const Attributes& attrs) {
  for (auto r : implicit_roles(element, attrs))
    if (is_interactive_role(r)) return true;
  // With no interactive role found, the element's accessibility object types decide.
  return contains(best_match(tables().element_ax, element, attrs), "widget");
}

// This isn't the opposite of is_interactive_element: an element can fail both tests, for instance
// when nothing in the tables matches it.
bool is_non_interactive_element(std::string_view element, const Attributes& attrs) {
  if (is_interactive_element(element, attrs)) return false;
  // A generic container (div, span) is neither interactive nor non-interactive.
  for (auto r : implicit_roles(element, attrs))
    if (r != "generic" && r != "presentation" && r != "none") return true;
  const auto types = best_match(tables().element_ax, element, attrs);
  return contains(types, "structure") || contains(types, "window");
}

bool is_valid_lang(std::string_view tag) {
  const auto parts = split(tag, '-');
  // split() hides empty pieces, so stray hyphens must be looked for in the tag itself. The test
  // for empty parts comes first because front() and back() need a non-empty tag.
  if (parts.empty() || tag.front() == '-' || tag.back() == '-' || tag.find("--") != std::string_view::npos) return false;
  std::size_t i = 0;
  if (!alpha(parts[0]) || !registered(kLanguageSubtags, kLanguageCount, parts[0])) return false;
  ++i;
  // Script and region are optional but keep this order. "en-Latn-US" uses up all three parts,
  // whereas "en-US-Latn" leaves "Latn" over and fails the final comparison.
  if (i < parts.size() && parts[i].size() == 4 && alpha(parts[i])) {
    if (!registered(kScriptSubtags, kScriptCount, parts[i])) return false;
    ++i;
  }
  if (i < parts.size() && ((parts[i].size() == 2 && alpha(parts[i])) || (parts[i].size() == 3 && all_digits(parts[i])))) {
    if (!registered(kRegionSubtags, kRegionCount, parts[i])) return false;
    ++i;
  }
  return i == parts.size();
}

}  // namespace zel::diag::aria
