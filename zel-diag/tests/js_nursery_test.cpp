/*
 * Runs tables of JavaScript and JSX snippets through rules of the linter's nursery group, one rule
 * at a time. Both tests go through one helper that fills in the group name and passes the table to
 * check_rule, which compares the rule's first finding with the row. Lines and columns count from
 * zero, and the end column is exclusive.
 */
#include "js_rule_table.h"

namespace zel::diag::js::testing {
namespace {

constexpr FileKind TSX = FileKind::TypeScriptJsx;
constexpr FileKind JS = FileKind::JavaScript;

void check(std::string_view rule, FileKind kind, const std::vector<Case>& cases) {
  check_rule("nursery", rule, kind, cases);
}

TEST(JsNurseryRules, TestFrameworkCalls) {
  check("noDoneCallback", JS, {
      {"it(\"x\", (done) => { done(); });", 0, 9, 13},
      {"beforeEach(function (cb) { cb(); });", 0, 21},
      {"test.skip(\"x\", done => done());", 0, 15},
      {"it(\"x\", async () => {}); test.each([[1]])(\"x %d\", (n) => {}); other(\"x\", (done) => {});"},
  });
  // The later hook of a pair is the one reported. A hook in an inner describe does not clash with
  // the same hook outside it.
  check("noDuplicateTestHooks", JS, {
      {"describe(\"a\", () => {\n  beforeEach(f);\n  beforeEach(g);\n});", 2, 2},
      {"beforeAll(f);\nbeforeAll(g);", 1, 0},
      {"describe(\"a\", () => {\n  beforeEach(f);\n  describe(\"b\", () => { beforeEach(g); });\n});"},
      {"beforeEach(f); afterEach(g);"},
  });
  // Five levels pass; the sixth describe is reported, by its name alone (columns 110 to 118).
  check("noExcessiveNestedTestSuites", JS, {
      {"describe(\"1\", () => { describe(\"2\", () => { describe(\"3\", () => { describe(\"4\", () => {"
       " describe(\"5\", () => { describe(\"6\", () => {}); }); }); }); }); });", 0, 110, 118},
      {"describe(\"1\", () => { describe(\"2\", () => { describe(\"3\", () => { describe(\"4\", () => {"
       " describe(\"5\", () => {}); }); }); }); });"},
  });
  check("noExportsInTest", JS, {
      {"export const x = 1;\ntest(\"x\", () => {});", 0, 0, 19},
      {"describe(\"x\", () => {});\nmodule.exports = {};", 1, 0},
      {"export const x = 1;"},
  });
  check("noFocusedTests", JS, {
      {"it.only(\"x\", () => {});", 0, 3, 7},
      {"describe.only(\"x\", () => {});", 0, 9},
      {"fit(\"x\", () => {});", 0, 0, 3},
      {"test.only.each([[1]])(\"x\", (n) => {});", 0, 5},
      {"it(\"x\", () => {}); it.skip(\"y\", () => {}); only(\"z\");"},
  });
}

TEST(JsNurseryRules, Expressions) {
  // A semicolon counts when it stands alone in the text after an element; in "; and more" it
  // passes as prose.
  check("noSemicolonInJsx", TSX, {
      {"const a = (\n  <div>\n    <span>x</span>;\n  </div>\n);", 2, 18, 19},
      {"const a = <div><b />;</div>;", 0, 20},
      {"const a = <div><b />; and more</div>; const b = <div>x</div>;"},
  });
  check("noUselessTernary", JS, {
      {"const a = x ? true : false;", 0, 10, 26},
      {"const a = x ? false : true;", 0, 10},
      {"const a = x ? true : y; const b = x ? 1 : 0;"},
  });
}

}  // namespace
}  // namespace zel::diag::js::testing
