/*
 * Checks the linter's security and performance rules by handing tables of snippets to check_rule,
 * which compares the first finding of the named rule with each row. These rows give no fixed text,
 * so check_rule tests no fixes here; the delete test calls fix_rule itself for that.
 */
#include "js_rule_table.h"

namespace zel::diag::js::testing {
namespace {

constexpr FileKind JS = FileKind::JavaScript;
constexpr FileKind JSX = FileKind::JavaScriptJsx;

TEST(JsSecurityRules, NoDangerouslySetInnerHtml) {
  check_rule("security", "noDangerouslySetInnerHtml", JSX, {
      {"const a = <div dangerouslySetInnerHTML={{ __html: x }} />;", 0, 15, 38},
      {"React.createElement('div', { dangerouslySetInnerHTML: { __html: x } });", 0, 29, 52},
      {"const a = <div title={x} />;"},
  });
}

// Child text, a children prop or a third createElement argument conflicts with the raw HTML; an
// empty pair of tags does not.
TEST(JsSecurityRules, NoDangerouslySetInnerHtmlWithChildren) {
  check_rule("security", "noDangerouslySetInnerHtmlWithChildren", JSX, {
      {"const a = <div dangerouslySetInnerHTML={{ __html: x }}>child</div>;", 0, 15, 38},
      {"const a = <div dangerouslySetInnerHTML={{ __html: x }} children=\"c\" />;", 0, 15},
      {"React.createElement('div', { dangerouslySetInnerHTML: { __html: x } }, 'c');", 0, 29},
      {"const a = <div dangerouslySetInnerHTML={{ __html: x }}></div>;"},
  });
}

// The range is the callee without its arguments: globalThis.eval spans columns 4 to 19. A
// parameter named eval, or a method of another object, is not the global.
TEST(JsSecurityRules, NoGlobalEval) {
  check_rule("security", "noGlobalEval", JS, {
      {"eval('x');", 0, 0, 4},
      {"window.eval('x');", 0, 0, 11},
      {"(0, globalThis.eval)('x');", 0, 4, 19},
      {"function f(eval) { eval('x'); }"},
      {"o.eval('x');"},
  });
}

TEST(JsPerformanceRules, NoAccumulatingSpread) {
  check_rule("performance", "noAccumulatingSpread", JS, {
      {"xs.reduce((acc, x) => [...acc, x], []);", 0, 23, 29},
      {"xs.reduce(function (acc, x) { return { ...acc, [x]: 1 }; }, {});", 0, 39, 45},
      {"xs.reduce((acc, x) => [...x, acc], []);"},
      {"xs.map((acc) => [...acc]);"},
  });
}

TEST(JsPerformanceRules, NoDelete) {
  check_rule("performance", "noDelete", JS, {
      {"delete o.a;", 0, 0, 10},
      {"delete o['a'];", 0, 0, 13},
      {"delete x;"},
  });
  // The replacement by an undefined assignment changes `in` checks, so it is never applied.
  EXPECT_EQ(fix_rule("performance", "noDelete", "delete o.a;", JS), "delete o.a;");
}

}  // namespace
}  // namespace zel::diag::js::testing
