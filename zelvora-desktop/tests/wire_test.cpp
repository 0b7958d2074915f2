/*
 * Pins the exact JSON text that the backend's records turn into, including key names, key order
 * and escaping. Each check builds a small value by hand and compares the whole string, so renaming
 * or reordering a key fails here. Highlight plans go through built_plan_json, while the other
 * records go through the wire functions.
 */
#include <gtest/gtest.h>


#include "built_plan_json.h"
#include "zel/syntax/document.h"
#include "zelvora/wire.h"

using namespace zelvora;

using zelvora::testing::built_plan_json;

// The oracle's own form; the streaming writers are checked against it in analysis_test.cpp.
TEST(Wire, PlanJson) {
  zel::HighlightResult plan{2, {{0, {{"a", zel::TokenRole::Plain}}}, {1, {{"b", zel::TokenRole::Keyword}}}}};
  EXPECT_EQ(built_plan_json(plan),
            R"({"total_lines":2,"rows":[{"line":0,"spans":[{"text":"a","role":"plain"}]},{"line":1,"spans":[{"text":"b","role":"keyword"}]}]})");
  // The text holds a tab, a quote, a backslash and a two-byte UTF-8 letter. The first three must
  // come out escaped and the letter's bytes as they are. Role 9 must be written as "plain".
  zel::HighlightResult odd{1, {{0, {{"\t\"\\\xC3\xA9", static_cast<zel::TokenRole>(9)}}}}};
  EXPECT_EQ(built_plan_json(odd), "{\"total_lines\":1,\"rows\":[{\"line\":0,\"spans\":[{\"text\":\"\\t\\\"\\\\\xC3\xA9\",\"role\":\"plain\"}]}]}");
}

TEST(Wire, Records) {
  // With no error line the key is still written, with null as its value.
  EXPECT_EQ(wire::to_json(zel::FixResult{"x", 0, std::nullopt}), R"({"text":"x","applied":0,"syntaxErrorLine":null})");
  EXPECT_EQ(wire::to_json(zel::FixResult{"x", 2, 7}), R"({"text":"x","applied":2,"syntaxErrorLine":7})");
  // Severity 7 is made by a cast, and must be written as "error".
  std::vector<zel::Diagnostic> ds{{3, 1, 4, zel::Severity::Warning, "W: m"}, {0, 0, 1, static_cast<zel::Severity>(7), "e"}};
  EXPECT_EQ(wire::to_json(ds),
            R"([{"line":3,"start_col":1,"end_col":4,"severity":"warning","message":"W: m"},{"line":0,"start_col":0,"end_col":1,"severity":"error","message":"e"}])");
  const zel::Document doc = zel::syntax::new_document("a.txt", "x");
  EXPECT_EQ(wire::analyze_result_json(doc, nullptr, {ds[0]}),
            R"({"plan":{"total_lines":1,"rows":[{"line":0,"spans":[{"text":"x","role":"plain"}]}]},)"
            R"("diagnostics":[{"line":3,"start_col":1,"end_col":4,"severity":"warning","message":"W: m"}]})");
  EXPECT_EQ(wire::to_json(zel::FormatResult{"t", "tidy", true}), R"({"text":"t","formatter":"tidy","changed":true})");
  EXPECT_EQ(wire::to_json(std::vector<wire::DirEntry>{{"a", "/d/a", false}}), R"([{"name":"a","path":"/d/a","is_dir":false}])");
}
