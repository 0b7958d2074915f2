/*
 * Checks the JavaScript driver as a whole: which rules run, how their signals become diagnostics,
 * and which fixes are applied to the text. Most tests go through lint_js and fix_js, passing a
 * language, a source text, a config of disabled rules and sometimes a file name. Others call the
 * inner steps directly with hand-made signals, to reach cases that real source would hardly
 * produce. Together they hold the limits a caller relies on: the caps on findings and fixes,
 * character columns, and text left untouched when no fix qualifies.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "js/driver.h"
#include "js/registry.h"
#include "js/syntax_tree.h"
#include "zel/diag/js_lint.h"

namespace zel::diag {
namespace {

using js::FileKind;

// Entries act as prefixes of rule names, not just full names: "useC" switches off useConst.
LintConfig disabled(std::vector<std::string> entries) {
  LintConfig c;
  c.disabled = std::move(entries);
  return c;
}

std::vector<std::string> messages(const std::vector<Diagnostic>& ds) {
  std::vector<std::string> out;
  for (const auto& d : ds) out.push_back(d.message);
  return out;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// Including ": " keeps a rule name from matching a longer one that begins with it.
bool has_rule(const std::vector<Diagnostic>& ds, std::string_view rule) {
  for (const auto& d : ds)
    if (d.message.rfind(std::string(rule) + ": ", 0) == 0) return true;
  return false;
}

// The two directions of the check together make the list and the implemented rules equal as sets,
// so a rule added on one side alone fails here. The count of 167 has to change with them.
TEST(JsRuleList, HoldsTheFixedPairsOnce) {
  const auto& a = js::enabled_js_rules();
  EXPECT_EQ(a.size(), 167u);
  // Equal addresses show that each call returns the same list rather than building a new one.
  EXPECT_EQ(&a, &js::enabled_js_rules());
  std::set<js::RulePair> unique(a.begin(), a.end());
  EXPECT_EQ(unique.size(), 167u);
  // Every implemented rule is one of the pairs, and every pair is an implemented rule.
  std::set<js::RulePair> implemented;
  for (const auto& r : js::all_rules()) {
    EXPECT_TRUE(unique.count({r.group, r.name})) << r.group << "/" << r.name;
    implemented.insert({r.group, r.name});
  }
  for (const auto& p : a) EXPECT_TRUE(implemented.count(p)) << p.first << "/" << p.second;
}

// The expected messages are compared as a whole vector, so an additional finding or a different
// order fails too. They come in source order, one for each of five offending lines.
TEST(JsDriver, OneFindingPerBrokenRuleAcrossTheGroups) {
  const std::string text =
      "let a = 1;\n"
      "f(a);\n"
      "delete o.b;\n"
      "eval(\"x\");\n"
      "const r = /a   b/;\n"
      "if (false) { g(r); }\n"
      "export const el = <div>{a}</div>;\n";
  auto found = lint_js(Language::TypeScriptReact, text, {});
  ASSERT_TRUE(found);
  EXPECT_EQ(messages(*found), (std::vector<std::string>{
                                  "useConst: This let declares a variable that is only assigned once.",
                                  "noDelete: Avoid the delete operator which can impact performance.",
                                  "noGlobalEval: eval() exposes to security risks and performance issues.",
                                  "noMultipleSpacesInRegularExpressionLiterals: This regular expression contains "
                                  "unclear uses of consecutive spaces.",
                                  "noConstantCondition: Unexpected constant condition.",
                              }));
  // Two prefixes drop noDelete and noGlobalEval, leaving three of the five findings.
  auto without = lint_js(Language::TypeScriptReact, text, disabled({"noD", "noG"}));
  EXPECT_EQ(without->size(), 3u);
}

// No result differs from an empty list: it tells the caller that the language is not handled here,
// not that nothing was found.
TEST(JsDriver, OtherLanguagesGetNoResult) {
  EXPECT_FALSE(lint_js(Language::Json, "{}", {}).has_value());
  EXPECT_FALSE(fix_js(Language::Python, "x = 1", {}).has_value());
}

// The error on the second line also silences the first, where let a would otherwise be reported
// and fixed. The result is still present, with the text unchanged.
TEST(JsDriver, SyntaxErrorGivesNoFindingsAndNoFixes) {
  const std::string text = "let a = 1;\nlet b = ;\n";
  auto found = lint_js(Language::TypeScript, text, {});
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->empty());
  auto fixed = fix_js(Language::TypeScript, text, {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->text, text);
  EXPECT_EQ(fixed->count, 0u);
}

TEST(JsDriver, JsxParsesOnlyInTheReactKinds) {
  const std::string text = "const a = <div>{b}</div>;\n";
  EXPECT_FALSE(js::parse_file(text, FileKind::JavaScript)->diagnostics().empty());
  EXPECT_FALSE(js::parse_file(text, FileKind::TypeScript)->diagnostics().empty());
  EXPECT_TRUE(js::parse_file(text, FileKind::JavaScriptJsx)->diagnostics().empty());
  EXPECT_TRUE(js::parse_file(text, FileKind::TypeScriptJsx)->diagnostics().empty());
  for (auto k : {FileKind::TypeScript, FileKind::TypeScriptJsx, FileKind::JavaScript, FileKind::JavaScriptJsx})
    EXPECT_TRUE(js::parse_file("import { a } from 'a';\nexport { a };\n", k)->diagnostics().empty());
}

TEST(JsDriver, UnlistedRulesNeverReport) {
  auto found = lint_js(Language::TypeScript, "const unused = 1;\nconsole.log(undeclared);\n", {});
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->empty()) << ::testing::PrintToString(messages(*found));
}

// Math starts after three characters and a space count of é, space, =, space, so at column 4, and
// its 14 characters end at 18. Counted in bytes the columns would be 5 and 19.
TEST(JsDriver, FindingCarriesRuleNameLineAndCharacterColumns) {
  // é is two bytes; the finding's columns count characters.
  auto found = lint_js(Language::TypeScript, "const x = 1;\né = Math.pow(2, 3);\n", {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  const Diagnostic& d = (*found)[0];
  EXPECT_EQ(d.message.rfind("useExponentiationOperator: ", 0), 0u) << d.message;
  EXPECT_EQ(d.line, 1u);
  EXPECT_EQ(d.start_col, 4u);
  EXPECT_EQ(d.end_col, 18u);
  EXPECT_EQ(d.severity, Severity::Warning);
}

TEST(JsDriver, OffsetToLineColCountsCharacters) {
  using LC = std::pair<std::uint64_t, std::uint64_t>;
  // Offset 3 lies past the two bytes of é and one space, which makes column 2.
  EXPECT_EQ(js::offset_to_line_col("é =", 3), LC(0, 2));
  EXPECT_EQ(js::offset_to_line_col("a\nb", 2), LC(1, 0));
  // An offset beyond the text is clamped to its end.
  EXPECT_EQ(js::offset_to_line_col("ab", 99), LC(0, 2));
}

// Offsets 1 to 5 run from b into the second line, so the end column becomes start plus one, 2. The
// empty range at 2 is widened to 3 in the same way.
TEST(JsDriver, MultiLineAndEmptyRangesAreOneCharacterWide) {
  std::vector<Diagnostic> list;
  LintConfig config;
  const std::string text = "abc\ndef";
  js::CollectState state{&list, &config, text};
  js::Signal s;
  s.diagnostic = js::SignalDiagnostic{"lint/x/r", "m", std::make_pair(1u, 5u)};
  js::collect_js_signal(state, s);
  s.diagnostic->range = std::make_pair(2u, 2u);
  js::collect_js_signal(state, s);
  // A signal without a range is dropped, which is why four calls leave three entries.
  s.diagnostic->range.reset();
  js::collect_js_signal(state, s);
  // Without a category there is no rule name to show, and the message falls back to the plain
  // "lint" prefix.
  s.diagnostic->category.reset();
  s.diagnostic->range = std::make_pair(0u, 1u);
  js::collect_js_signal(state, s);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].start_col, 1u);
  EXPECT_EQ(list[0].end_col, 2u);
  EXPECT_EQ(list[1].end_col, 3u);
  EXPECT_EQ(list[2].message, "lint: m");
}

// Each line breaks one rule, so finding i must sit on line i. This shows that the cap keeps the
// first 200 of the 250 and not an arbitrary selection.
TEST(JsDriver, AtMostTwoHundredFindingsInOrder) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "x" + std::to_string(i) + " = Math.pow(1, 2);\n";
  auto found = lint_js(Language::JavaScript, text, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 200u);
  for (std::size_t i = 0; i < found->size(); ++i) EXPECT_EQ((*found)[i].line, i);
}

TEST(JsDriver, DisabledPrefixRemovesFindingsAndFixes) {
  const std::string text = "let a = 1;\nf(a);\nconst b = Math.pow(2, 3);\n";
  auto all = lint_js(Language::JavaScript, text, {});
  ASSERT_TRUE(all);
  EXPECT_TRUE(has_rule(*all, "useConst"));
  EXPECT_TRUE(has_rule(*all, "useExponentiationOperator"));

  auto some = lint_js(Language::JavaScript, text, disabled({"useC"}));
  EXPECT_FALSE(has_rule(*some, "useConst"));
  EXPECT_TRUE(has_rule(*some, "useExponentiationOperator"));
  EXPECT_TRUE(lint_js(Language::JavaScript, text, disabled({"use"}))->empty());

  // With useConst off only Math.pow is left to report, and its fix is not one that is applied by
  // itself, so the count is zero. With all rules on, the count is one for the same reason. The
  // .mjs name makes the text a module, whose top-level names other scripts cannot see.
  auto fixed = fix_js(Language::JavaScript, text, disabled({"useConst"}), "m.mjs");
  EXPECT_EQ(fixed->count, 0u);
  EXPECT_EQ(fixed->text, text);
  EXPECT_EQ(fix_js(Language::JavaScript, text, {}, "m.mjs")->count, 1u);
}

// Thirty fixable declarations exceed the cap, so 25 become const and five stay let. Counting the
// keyword in the text confirms that the reported count matches the edits made.
TEST(JsDriver, AppliesAtMostTwentyFiveFixes) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "let v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  auto fixed = fix_js(Language::TypeScript, text, {}, "m.mts");
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->count, 25u);
  std::size_t consts = 0;
  for (std::size_t p = fixed->text.find("const "); p != std::string::npos; p = fixed->text.find("const ", p + 1)) ++consts;
  EXPECT_EQ(consts, 25u);

  auto three = fix_js(Language::TypeScript, "let a = 1;\nlet b = 2;\nlet c = 3;\n", {}, "m.mts");
  EXPECT_EQ(three->count, 3u);
  EXPECT_EQ(three->text, "const a = 1;\nconst b = 2;\nconst c = 3;\n");
}

TEST(JsDriver, PossiblyIncorrectFixesAndSuppressionsAreNeverApplied) {
  // noVar and useExponentiationOperator only offer possibly incorrect fixes; every signal also
  // offers a suppression comment, which is always safe but never taken.
  const std::string text = "var a = Math.pow(2, 3);\n";
  auto fixed = fix_js(Language::JavaScript, text, {});
  EXPECT_EQ(fixed->count, 0u);
  EXPECT_EQ(fixed->text, text);
}

// What a fix may not touch whatever its rule decided: a comment, and code inside `with`.
TEST(JsDriver, AFixThatWouldTakeACommentAwayOrReachIntoWithIsNotApplied) {
  // A null in the last field means the text must come back unchanged. The file name matters:
  // modules are strict and reject with as a syntax error, so those rows use a .js script. In the
  // first row the label stays because removing it would take the comment along, while the loop
  // rewrite beside it still goes ahead.
  const struct {
    const char* file;
    const char* text;
    const char* fixed;
  } cases[] = {
      // The comment is in what the fix removes or rewrites: the finding stays, the text too.
      {"m.mjs", "export function f() { a: /* the loop */ for (;;) { break; } }\n",
       "export function f() { a: /* the loop */ while (true) { break; } }\n"},
      {"m.mjs", "export const r = new RegExp(/* the dot */ 'a.b');\n", nullptr},
      {"m.mjs", "export const w = [1].map((x) => [x]).flat(/* one */);\n", nullptr},
      {"m.mjs", "export const w = [1].map((x) /* one */ => [x]).flat(/* one */);\n", nullptr},
      // The comment is in what the fix keeps.
      {"m.mjs", "export const f = (xs) => xs.map(function (x) {\n  // twice\n  return x * 2;\n});\n",
       "export const f = (xs) => xs.map((x) => {\n  // twice\n  return x * 2;\n});\n"},
      {"m.mjs", "let a = 1; // one\nexport { a };\n", "const a = 1; // one\nexport { a };\n"},
      // Inside `with` a name may be the object's property: RegExp, Boolean, Infinity.
      {"s.js", "function f(o) { with (o) { return [new RegExp('a'), !!(x > 1) ? 1 : 2, Infinity]; } }\n", nullptr},
      {"s.js", "function f(o) { with (o) {} return [new RegExp('a'), Infinity]; }\n",
       "function f(o) { with (o) {} return [/a/, Number.POSITIVE_INFINITY]; }\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto fixed = fix_js(Language::JavaScript, c.text, {}, c.file);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->text, c.fixed ? c.fixed : c.text);
  }
}

// Addition groups to the left, so 50000 operators make a tree about 50000 levels deep, and a walk
// using one stack frame per level could overflow. The long condition puts the same strain on
// constant evaluation, and the nested ifs on statements.
TEST(JsDriver, DeeplyNestedInputIsLintedWithoutExhaustingTheStack) {
  std::string chain = "const s = 'a'";
  for (int i = 0; i < 50000; ++i) chain += " + x";
  chain += ";\nif (";
  for (int i = 0; i < 20000; ++i) chain += "1 + ";
  chain += "1) {}\n";
  auto found = lint_js(Language::JavaScript, chain, {});
  ASSERT_TRUE(found);
  // A finding from the long chain proves that it was really analysed and not skipped for its size.
  EXPECT_TRUE(has_rule(*found, "useTemplate"));
  std::string blocks = "function f() {\n";
  for (int i = 0; i < 3000; ++i) blocks += "if (a) {\n";
  blocks += "return 1;\n";
  for (int i = 0; i < 3000; ++i) blocks += "}\n";
  blocks += "}\n";
  EXPECT_TRUE(lint_js(Language::JavaScript, blocks, {}));
}

// The comment names the full category of the rule, followed by a colon and a reason.
TEST(JsDriver, SuppressionCommentSilencesTheNextLine) {
  const std::string text = "// zelvora-ignore lint/style/useExponentiationOperator: tested\nconst a = Math.pow(2, 3);\n";
  EXPECT_TRUE(lint_js(Language::JavaScript, text, {})->empty());
}

// The order of the actions matters: the first two must be passed over, for being unsafe and for
// being a suppression although marked safe, before the third is picked.
TEST(JsDriver, PickSkipsUnsafeSuppressionsAndDisabledRules) {
  js::Signal s;
  s.diagnostic = js::SignalDiagnostic{"lint/style/useConst", "m", std::make_pair(0u, 1u)};
  js::CodeAction unsafe{"quickfix.lint.style.useConst", Applicability::Unsafe, js::RuleName{"style", "useConst"}, "", {}};
  js::CodeAction suppress{"quickfix.suppressRule.inline.style.useConst", Applicability::Safe, js::RuleName{"style", "useConst"}, "", {}};
  js::CodeAction safe{"quickfix.lint.style.useConst", Applicability::Safe, js::RuleName{"style", "useConst"}, "ok", {}};
  // With no rule name there is nothing for a disabled prefix to match, so this action stays
  // available once useConst is switched off.
  js::CodeAction anonymous{"quickfix.other", Applicability::Safe, std::nullopt, "anon", {}};
  s.actions = {unsafe, suppress, safe, anonymous};
  auto pick = js::pick_js_fix_action({}, s);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->message, "ok");
  pick = js::pick_js_fix_action(disabled({"useCon"}), s);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->message, "anon");
  // When no action qualifies the pick is empty; it does not settle for an unsafe one.
  s.actions = {unsafe, suppress};
  EXPECT_FALSE(js::pick_js_fix_action({}, s));
}

}  // namespace
}  // namespace zel::diag
