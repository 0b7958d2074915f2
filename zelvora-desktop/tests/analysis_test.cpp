#include <gtest/gtest.h>

#include <string>

#include "built_plan_json.h"
#include "zelvora/analysis_sessions.h"
#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {
namespace {

// The registry lives for the process: each test uses ids of its own.
TEST(AnalysisSessions, LanguageChangeReplacesTheSessionAndPlainTextHasNone) {
  AnalysisSessions& reg = AnalysisSessions::instance();
  ASSERT_TRUE(cmd_analyze(9001, "a.ts", "let x = 1;", true).ok());
  EXPECT_EQ(reg.language_of(9001), zel::Language::TypeScript);
  CommandResult again = cmd_analyze(9001, "b.ts", "let y = 2;", true);
  ASSERT_TRUE(again.ok());
  EXPECT_NE(again.value().find("{\"text\":\"let\",\"role\":\"keyword\"}"), std::string::npos);

  ASSERT_TRUE(cmd_analyze(9001, "a.py", "def f(:", true).ok());
  EXPECT_EQ(reg.language_of(9001), zel::Language::Python);

  CommandResult plain = cmd_analyze(9001, "notes.txt", "a(\n", true);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value(),
            "{\"plan\":{\"total_lines\":1,\"rows\":[{\"line\":0,\"spans\":[{\"text\":\"a(\",\"role\":\"plain\"}]}]},"
            "\"diagnostics\":[]}");
  EXPECT_FALSE(reg.language_of(9001));
}

TEST(AnalysisSessions, DropForgetsAndUnknownIdsAreNoFailure) {
  AnalysisSessions& reg = AnalysisSessions::instance();
  CommandResult unknown = cmd_analyze_drop(9101);
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(unknown.value(), "null");
  ASSERT_TRUE(cmd_analyze(9102, "a.rs", "fn main() {}", false).ok());
  ASSERT_TRUE(reg.language_of(9102));
  EXPECT_EQ(cmd_analyze_drop(9102).value(), "null");
  EXPECT_FALSE(reg.language_of(9102));
}

TEST(AnalysisSessions, DiagnosticsAndRehighlightTouchNoSession) {
  AnalysisSessions& reg = AnalysisSessions::instance();
  const std::size_t before = reg.size();
  CommandResult diags = cmd_diagnostics("a.ts", "f(");
  ASSERT_TRUE(diags.ok());
  EXPECT_EQ(diags.value(), "[{\"line\":0,\"start_col\":0,\"end_col\":2,\"severity\":\"error\",\"message\":\"syntax error\"}]");
  ASSERT_TRUE(cmd_rehighlight("a.ts", "f(").ok());
  EXPECT_EQ(reg.size(), before);
}

TEST(Analyze, SyntaxErrorsOnlyWhenAskedAndNoCrInThePlan) {
  const std::string text = "let \xC3\xA9 = (1;\r\nlet b = [2;\r\n";
  CommandResult quiet = cmd_analyze(9201, "a.ts", text, false);
  ASSERT_TRUE(quiet.ok());
  EXPECT_NE(quiet.value().find("\"diagnostics\":[]"), std::string::npos);
  EXPECT_EQ(quiet.value().find("\\r"), std::string::npos);

  CommandResult loud = cmd_analyze(9201, "a.ts", text, true);
  ASSERT_TRUE(loud.ok());
  EXPECT_EQ(loud.value().find("\\r"), std::string::npos);
  EXPECT_NE(loud.value().find("{\"line\":0,\"start_col\":10,\"end_col\":11,\"severity\":\"error\",\"message\":\"missing `)`\"}"),
            std::string::npos)
      << loud.value();
  EXPECT_NE(loud.value().find("{\"line\":1,\"start_col\":10,\"end_col\":11,\"severity\":\"error\",\"message\":\"missing `]`\"}"),
            std::string::npos)
      << loud.value();
  // The same text through the fresh path gives the same plan.
  CommandResult full = cmd_rehighlight("a.ts", text);
  ASSERT_TRUE(full.ok());
  EXPECT_NE(loud.value().find(full.value()), std::string::npos);
  (void)cmd_analyze_drop(9201);
}

// Regression: the window waited minutes for a parse whose error recovery ran away.
TEST(Analyze, ARunawayParseGivesThePlainPlanAndTheNextEditTriesAgain) {
  std::string runaway;
  for (int i = 0; i < 2000; ++i) runaway += "<!--";
  const std::string plain = "{\"total_lines\":1,\"rows\":[{\"line\":0,\"spans\":[{\"text\":\"" + runaway +
                            "\",\"role\":\"plain\"}]}]}";
  CommandResult analyzed = cmd_analyze(9301, "a.go", runaway, true);
  ASSERT_TRUE(analyzed.ok());
  EXPECT_EQ(analyzed.value(), "{\"plan\":" + plain + ",\"diagnostics\":[]}");
  EXPECT_EQ(cmd_rehighlight("a.go", runaway).value(), plain);
  EXPECT_EQ(cmd_diagnostics("a.go", runaway).value(), "[]");
  CommandResult next = cmd_analyze(9301, "a.go", "package main\n", true);
  ASSERT_TRUE(next.ok());
  EXPECT_NE(next.value().find("{\"text\":\"package\",\"role\":\"keyword\"}"), std::string::npos) << next.value();
  (void)cmd_analyze_drop(9301);
}

}  // namespace
}  // namespace zelvora

namespace zelvora {
namespace {

TEST(PlanJson, StreamedPlanEqualsTheBuiltOne) {
  // The last is large enough to be written in parts on several threads, cut at row starts.
  std::string large;
  while (large.size() < 3 * 1024 * 1024) {
    large += "let s = \"q\\\"\\\\\";\t// \xC3\xA9\x01\r\n\n/* a\n b */ f(1);\n";
    if (large.size() % 7 == 0) large += std::string(3000, 'x') + "\n";
  }
  large += "const last = 1;";
  const std::string texts[] = {"", "a\n", "a\n\n", "x\ry\r\n", "let s = \"q\\\"\\\\\";\t// \xC3\xA9\x01\n}\n",
                               "/* a\n\n b */ f(1)", large};
  for (const char* path : {"a.ts", "a.txt"}) {
    for (const std::string& text : texts) {
      zel::Document doc = zel::syntax::new_document(path, text);
      auto spans = zel::syntax::highlight_document(doc);
      zel::HighlightResult built = spans ? zel::syntax::plan_with_spans(doc, *spans) : zel::syntax::plain_plan(doc);
      const zel::syntax::LineSpans* given = spans ? &*spans : nullptr;
      const std::string plan = testing::built_plan_json(built);
      EXPECT_EQ(wire::plan_json(doc, given), plan) << path << " " << text.substr(0, 80);
      EXPECT_EQ(wire::analyze_result_json(doc, given, {}), "{\"plan\":" + plan + ",\"diagnostics\":[]}");
      const std::string language = zel::syntax::language_name(doc.language);
      const std::pair<std::string, std::string> tail[] = {
          {"language", language}, {"eol", zel::line_ending_name(doc.eol)}, {"encoding", zel::encoding_name(doc.encoding)}};
      EXPECT_EQ(wire::file_content_json(path, doc, language, given),
                testing::built_record_json({{"path", path}, {"text", doc.text}, tail[0], tail[1], tail[2]}, built));
      EXPECT_EQ(wire::core_info_json("0.1.0", doc, language, given),
                testing::built_record_json({{"version", "0.1.0"}, tail[0], tail[1], tail[2]}, built));
    }
  }
}

}  // namespace
}  // namespace zelvora
