/*
 * Pins down the ARIA lookups: roles and what they inherit, property values, the classes of HTML
 * elements, and language tags. Role and property lookups give a null result for unknown names, so
 * the tests assert on a pointer before they read through it.
 */
#include <gtest/gtest.h>

#include <map>

#include "js/aria/aria.h"

using namespace zel::diag::aria;

namespace {

// The lambda captures the map by copy, so the lookup stays valid after the argument is gone. An
// absent attribute gives none, which differs from one that is present but empty.
Attributes attrs(std::map<std::string, std::string> m) {
  return [m](std::string_view k) -> std::optional<std::string> {
    auto it = m.find(std::string(k));
    if (it == m.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace

TEST(Aria, KnownRoles) {
  const Role* cb = role("checkbox");
  ASSERT_TRUE(cb);
  EXPECT_EQ(cb->required, std::vector<std::string_view>{"aria-checked"});
  EXPECT_TRUE(cb->supports("aria-readonly"));
  EXPECT_FALSE(cb->supports("aria-valuenow"));
  EXPECT_TRUE(cb->is_a("widget"));
  const Role* slider = role("slider");
  ASSERT_TRUE(slider);
  // Looks for one member only, so the role may require further attributes.
  EXPECT_NE(std::find(slider->required.begin(), slider->required.end(), "aria-valuenow"), slider->required.end());
  // An abstract role is found and flagged, whereas an unknown one such as "datepicker" is not
  // found at all.
  ASSERT_TRUE(role("command"));
  EXPECT_TRUE(role("command")->abstract);
  EXPECT_FALSE(role("datepicker"));
  EXPECT_TRUE(is_interactive_role("button"));
  EXPECT_TRUE(is_interactive_role("toolbar"));
  EXPECT_FALSE(is_interactive_role("article"));
}

TEST(Aria, PropertyValues) {
  struct Case {
    const char* prop;
    const char* value;
    bool valid;
  } cases[] = {
      {"aria-hidden", "true", true},      {"aria-hidden", "yes", false},      {"aria-checked", "mixed", true},
      {"aria-checked", "maybe", false},   {"aria-level", "2", true},          {"aria-level", "2.5", false},
      {"aria-valuenow", "2.5", true},     {"aria-valuenow", "x", false},      {"aria-live", "polite", true},
      {"aria-live", "loud", false},       {"aria-relevant", "additions text", true},
      {"aria-relevant", "additions nope", false},                           {"aria-labelledby", "a b", true},
      {"aria-activedescendant", "a b", false},                              {"aria-label", "", true},
  };
  // The pairs set similar types apart: "2.5" is a number but no integer level, "a b" is a list of
  // ids but not a single id, and one unknown word spoils a whole token list.
  for (const auto& c : cases) {
    const Property* p = property(c.prop);
    ASSERT_TRUE(p) << c.prop;
    EXPECT_EQ(valid_value(*p, c.value), c.valid) << c.prop << "=" << c.value;
  }
  EXPECT_FALSE(property("aria-foo"));
}

TEST(Aria, Elements) {
  EXPECT_EQ(implicit_roles("input", attrs({{"type", "checkbox"}})), std::vector<std::string_view>{"checkbox"});
  EXPECT_EQ(implicit_roles("button", attrs({})), std::vector<std::string_view>{"button"});
  EXPECT_EQ(implicit_roles("div", attrs({})), std::vector<std::string_view>{"generic"});
  // The two predicates are not opposites: a plain div is neither interactive nor non-interactive.
  EXPECT_FALSE(is_non_interactive_element("div", attrs({})));
  EXPECT_TRUE(implicit_roles("my-widget", attrs({})).empty());
  EXPECT_TRUE(is_interactive_element("button", attrs({})));
  EXPECT_TRUE(is_interactive_element("a", attrs({{"href", "/x"}})));
  EXPECT_FALSE(is_interactive_element("div", attrs({})));
  EXPECT_TRUE(is_non_interactive_element("article", attrs({})));
  EXPECT_FALSE(is_non_interactive_element("button", attrs({})));
  EXPECT_TRUE(is_reserved_element("script"));
  EXPECT_FALSE(is_reserved_element("div"));
  EXPECT_TRUE(is_dom_element("marquee"));
  EXPECT_FALSE(is_dom_element("Foo"));
  EXPECT_TRUE(is_void_element("img"));
  EXPECT_FALSE(is_void_element("div"));
}

TEST(Aria, LanguageTags) {
  // Case does not matter, and a region may be three digits.
  for (const char* ok : {"en", "en-US", "zh-Hant-TW", "fr-CA", "es-419", "EN-us"}) EXPECT_TRUE(is_valid_lang(ok)) << ok;
  // A right shape is not enough: "en-JJ" and "en-Abcd" are well formed but use an unknown region
  // and script. Empty parts and underscores fail as well.
  for (const char* bad : {"", "zz", "en-", "en--US", "en-JJ", "english", "en-Abcd", "en_US"})
    EXPECT_FALSE(is_valid_lang(bad)) << "[" << bad << "]";
}
