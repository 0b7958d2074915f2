/*
 * Checks how capture names from highlight queries become token roles, and how two separate lookups
 * reduce a query's name to one in kRecognisedNames. The first test goes from names to roles, the
 * second runs the same names through both lookups. Full highlighting and incremental highlighting
 * share the name list but not the matching rule, so a change to one lookup can break its column
 * alone.
 */
#include "zel/syntax/capture_names.h"

#include <gtest/gtest.h>

namespace zel::syntax {
namespace {

TEST(CaptureNames, EveryRecognisedNameHasAColour) {
  // A recognised name that resolved to Plain would match in a query and still show no colour.
  for (std::string_view name : kRecognisedNames) EXPECT_NE(role_of_capture_name(name), TokenRole::Plain) << name;
  struct Case {
    const char* name;
    TokenRole want;
  };
  // "variable" and "constant" expect Plain, so by the loop above neither may stand in
  // kRecognisedNames itself.
  const Case cases[] = {
      {"keyword.repeat", TokenRole::Keyword},   {"type.builtin", TokenRole::Type},
      {"constructor", TokenRole::Type},         {"function.macro", TokenRole::Function},
      {"escape", TokenRole::String},            {"character", TokenRole::String},
      {"constant.builtin", TokenRole::Number},  {"boolean", TokenRole::Number},
      {"comment.documentation", TokenRole::Comment}, {"tag", TokenRole::Attribute},
      {"label", TokenRole::Attribute},          {"punctuation.special", TokenRole::Punctuation},
      {"operator", TokenRole::Punctuation},     {"variable", TokenRole::Plain},
      {"constant", TokenRole::Plain},
  };
  for (const Case& c : cases) EXPECT_EQ(role_of_capture_name(c.name), c.want) << c.name;
}

TEST(CaptureNames, FullAndIncrementalPathsResolveQueryNames) {
  struct Case {
    const char* capture;
    const char* full;         // null: no highlight
    const char* incremental;  // null: unrecognised
  };
  // "constant" is the one row where the columns differ: only the incremental lookup reaches the
  // longer "constant.builtin". Elsewhere trailing parts drop off, as "keyword.control.import"
  // gives "keyword.control".
  const Case cases[] = {
      {"constant", nullptr, "constant.builtin"},
      {"string.special.key", "string.special", "string.special"},
      {"string.special.symbol", "string.special", "string.special"},
      {"function.call", "function", "function"},
      {"function.special", "function", "function"},
      {"type.qualifier", "type", "type"},
      {"property.definition", "property", "property"},
      {"tag.error", "tag", "tag"},
      {"string.escape", "string", "string"},
      {"keyword.control.import", "keyword.control", "keyword.control"},
      {"punctuation.bracket", "punctuation.bracket", "punctuation.bracket"},
      {"variable", nullptr, nullptr},
      {"variable.builtin", nullptr, nullptr},
      {"embedded", nullptr, nullptr},
      {"text.title", nullptr, nullptr},
      {"markup.heading", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto full = full_path_recognised_index(c.capture);
    // The full lookup yields an index into the list, the incremental one the name itself. ASSERT
    // keeps an empty result from being dereferenced, and ends the test at that row.
    if (c.full) {
      ASSERT_TRUE(full) << c.capture;
      EXPECT_EQ(kRecognisedNames[*full], c.full) << c.capture;
    } else {
      EXPECT_FALSE(full) << c.capture;
    }
    auto inc = best_recognised_name(c.capture);
    if (c.incremental) {
      ASSERT_TRUE(inc) << c.capture;
      EXPECT_EQ(*inc, c.incremental) << c.capture;
    } else {
      EXPECT_FALSE(inc) << c.capture;
    }
  }
}

}  // namespace
}  // namespace zel::syntax
