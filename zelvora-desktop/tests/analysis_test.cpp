#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <string_view>
#include <thread>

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


// What a tab shows once typing pauses: the analyze reply, or the idle re-parse's when it has one.
std::string shown_at_pause(std::uint64_t id, const std::string& path, const std::string& text, bool with_diagnostics) {
  CommandResult typed = cmd_analyze(id, path, text, with_diagnostics);
  CommandResult settled = cmd_analyze_fresh(id, path, text, with_diagnostics);
  if (!typed.ok() || !settled.ok()) return "failed";
  return settled.value() == "null" ? typed.value() : settled.value();
}

std::string fresh_analysis(const std::string& path, const std::string& text, bool with_diagnostics) {
  constexpr std::uint64_t kFresh = 9499;
  CommandResult r = cmd_analyze(kFresh, path, text, with_diagnostics);
  (void)cmd_analyze_drop(kFresh);
  return r.ok() ? r.value() : "failed";
}

// Two texts typed one after the other, where the incremental parse of the second settles on
// another error recovery than a fresh parse: Python colours rows 3-5 and counts two errors, and
// TypeScript makes the `if` of row 2 a keyword where a fresh parse calls it as a function.
TEST(AnalyzeFresh, TheIdleReparseShowsWhatAFreshParseGives) {
  const std::string py = "def yiq_to_rgb(y, i, q):\n    if g < 0.0:\n    s = '''\nf{\\#)' 0.0\n"
                         "def rgb_to_hsv(r, g, b):\n    s ]# note = rangec / maxc";
  const std::string ts = "  for (const c of list) {\n    const key = `${c.anchor}:${c.head}`;\n    if (seen.has(key)) continue;";
  struct Case {
    const char* path;
    std::string before;
    const char* from;
    const char* to;
    bool with_diagnostics;
  };
  // An error at the end, gone from the incremental tree after an edit above it, though a fresh parse keeps it.
  const std::string js = "import x from \"y\";\nclass A { m() { return 0x1F; } }\n<!--";
  const Case cases[] = {{"a.py", py, "note = ", "note '= ", true},
                        {"a.ts", ts, "c of", "cof", false},
                        {"a.js", js, "\"y\"", "\"[y\"", true}};
  std::uint64_t id = 9401;
  for (const Case& c : cases) {
    std::string after = c.before;
    after.replace(after.find(c.from), std::string_view(c.from).size(), c.to);
    ASSERT_TRUE(cmd_analyze(id, c.path, c.before, c.with_diagnostics).ok());
    CommandResult typed = cmd_analyze(id, c.path, after, c.with_diagnostics);
    ASSERT_TRUE(typed.ok());
    const std::string fresh = fresh_analysis(c.path, after, c.with_diagnostics);
    EXPECT_NE(typed.value(), fresh) << c.path << ": the incremental parse no longer differs; pick another text";
    CommandResult settled = cmd_analyze_fresh(id, c.path, after, c.with_diagnostics);
    ASSERT_TRUE(settled.ok());
    EXPECT_EQ(settled.value(), fresh) << c.path;
    // The fresh session took the old one's place: nothing more to show, and the next edit builds on it.
    EXPECT_EQ(cmd_analyze_fresh(id, c.path, after, c.with_diagnostics).value(), "null") << c.path;
    EXPECT_EQ(shown_at_pause(id, c.path, c.before, c.with_diagnostics), fresh_analysis(c.path, c.before, c.with_diagnostics))
        << c.path;
    (void)cmd_analyze_drop(id++);
  }
}

TEST(AnalyzeFresh, NothingToShowWithoutADifferenceOrForAnotherText) {
  EXPECT_EQ(cmd_analyze_fresh(9411, "a.py", "x = (", true).value(), "null");  // no session
  ASSERT_TRUE(cmd_analyze(9411, "a.py", "x = (", true).ok());
  // A first parse is a fresh one.
  EXPECT_EQ(cmd_analyze_fresh(9411, "a.py", "x = (", true).value(), "null");
  ASSERT_TRUE(cmd_analyze(9411, "a.py", "x = (1", true).ok());
  // Not the text the session holds, or not its language: a newer edit's analysis wins.
  EXPECT_EQ(cmd_analyze_fresh(9411, "a.py", "x = (", true).value(), "null");
  EXPECT_EQ(cmd_analyze_fresh(9411, "a.ts", "x = (1", true).value(), "null");
  // An error typed since the last fresh parse may have been recovered otherwise, but here it was not.
  EXPECT_EQ(cmd_analyze_fresh(9411, "a.py", "x = (1", true).value(), "null");
  // Error-free typing keeps the incremental tree.
  ASSERT_TRUE(cmd_analyze(9412, "a.ts", "let a = 1;\n", false).ok());
  ASSERT_TRUE(cmd_analyze(9412, "a.ts", "let ab = 1;\n", false).ok());
  EXPECT_EQ(cmd_analyze_fresh(9412, "a.ts", "let ab = 1;\n", false).value(), "null");
  (void)cmd_analyze_drop(9411);
  (void)cmd_analyze_drop(9412);
}

// The fresh parse runs on a task while keys are analysed on the window's thread: a reply it gives
// is always for the text the session held when it replied, and the session ends up whole.
TEST(AnalysisSessions, KeysAnalysedDuringAPausesFreshParseWin) {
  const std::string a = "def f(x:\n    return [x\n" + std::string(2000, '#') + "\n", b = a + "y = (\n";
  constexpr std::uint64_t kId = 9415;
  ASSERT_TRUE(cmd_analyze(kId, "a.py", b, true).ok());
  std::atomic<bool> done{false};
  std::thread pauses([&] {
    while (!done) {
      for (const std::string* t : {&a, &b}) {
        CommandResult r = cmd_analyze_fresh(kId, "a.py", *t, true);
        if (r.ok() && r.value() != "null") {
          EXPECT_EQ(r.value(), fresh_analysis("a.py", *t, true));
        }
      }
    }
  });
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(cmd_analyze(kId, "a.py", i % 2 ? a : b, true).ok());
  done = true;
  pauses.join();
  EXPECT_EQ(shown_at_pause(kId, "a.py", a, true), fresh_analysis("a.py", a, true));
  (void)cmd_analyze_drop(kId);
}

// Random one-character edits in five languages, each followed by a pause: what is shown then is
// always what a fresh tab shows for the same text (Go's seed 5 meets an incremental parse that
// recovers otherwise than a fresh one).
TEST(AnalyzeFresh, RandomEditsShowAFreshAnalysisAtEveryPause) {
  struct Case {
    const char* path;
    const char* start;
  };
  const Case cases[] = {
      {"a.py", "def rgb_to_hsv(r, g, b):\n    maxc = max(r, g, b)\n    minc = min(r, g, b)\n    v = maxc\n"
               "    if minc == maxc:\n        return 0.0, 0.0, v\n    s = (maxc-minc) / maxc\n"
               "    rc = (maxc-r) / (maxc-minc)  # note\n    if r == maxc:\n        h = bc-gc\n"
               "    elif g == maxc:\n        h = 2.0+rc-bc\n    else:\n        h = 4.0+gc-rc\n"
               "    h = (h/6.0) % 1.0\n    return h, s, v\n\nclass C:\n    \"\"\"Doc.\"\"\"\n"
               "    def m(self, *a, **k):\n        return [x for x in a if x]\n"},
      {"a.ts", "export function f(list: Item[]): Map<string, Item> {\n  const seen = new Set<string>();\n"
               "  for (const c of list) {\n    const key = `${c.anchor}:${c.head}`;\n    if (seen.has(key)) continue;\n"
               "    seen.add(key);\n  }\n  return new Map([...seen].map((k) => [k, list[0]]));\n}\n"
               "class A<T> extends B implements C {\n  private x = 1; // c\n  get y(): T | null { return null; }\n}\n"},
      {"a.go", "package main\n\nimport (\n\t\"fmt\"\n\t\"strings\"\n)\n\ntype T struct {\n\tA []int `json:\"a\"`\n}\n\n"
               "func (t *T) F(s string) (int, error) {\n\tif len(t.A) > 0 {\n\t\treturn t.A[0], nil\n\t}\n"
               "\tfor i, c := range strings.Split(s, \",\") {\n\t\tfmt.Println(i, c) // c\n\t}\n"
               "\tswitch x := 1; x {\n\tcase 1:\n\t\treturn 0, fmt.Errorf(\"e %d\", x)\n\t}\n\treturn 0, nil\n}\n"},
      {"a.json", "{\n  \"name\": \"x\",\n  \"list\": [1, 2.5, -3e4, true, false, null],\n"
                 "  \"nested\": {\"a\": {\"b\": [\"c\", {\"d\": \"e\\\"f\"}]}},\n  \"empty\": {}\n}\n"},
      {"a.md", "# Title\n\nSome *em* and **strong** text with `code` and a [link](http://x).\n\n"
               "- item one\n- item two\n  1. nested\n\n> quote\n\n```py\nx = 1\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"},
  };

  const std::string_view kTyped = "abx ()[]{}:;,.=+-*/'\"#\n\t`<>\\";
  std::uint64_t id = 9421;
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      std::mt19937 rng(seed);
      std::string text = c.start;
      const bool with = std::string_view(c.path) != "a.ts";
      for (int step = 0; step < 100; ++step) {
        const std::size_t at = rng() % (text.size() + 1);
        if (rng() % 3 == 0 && at < text.size()) {
          text.erase(at, 1);
        } else {
          text.insert(at, 1, kTyped[rng() % kTyped.size()]);
        }
        ASSERT_EQ(shown_at_pause(id, c.path, text, with), fresh_analysis(c.path, text, with))
            << c.path << " seed " << seed << " step " << step << "\n" << text;
      }
      (void)cmd_analyze_drop(id++);
    }
  }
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
