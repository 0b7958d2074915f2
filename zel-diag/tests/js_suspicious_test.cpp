/*
 * Checks the linter's suspicious rules with tables of snippets, then the public lint_js entry
 * point with many rules at once. The tables go through a helper that supplies the group name to
 * check_rule, which runs each rule in isolation. The group tests at the end work on whole results
 * instead: they read rule names from the messages, test disabling by prefix, and feed in odd
 * syntax to see that linting still succeeds. Escapes in the snippets pass through C++ first, so a
 * JavaScript backslash is written twice.
 */
#include "js_rule_table.h"

#include <algorithm>

#include "zel/diag/js_lint.h"

namespace zel::diag::js::testing {
namespace {

constexpr FileKind TS = FileKind::TypeScript;
constexpr FileKind TSX = FileKind::TypeScriptJsx;
constexpr FileKind JS = FileKind::JavaScript;

// Inside check_rule an ASSERT returns from that function only. A row whose finding is missing
// skips the rest of its table, but the test goes on with the next check.
void check(std::string_view rule, FileKind kind, const std::vector<Case>& cases) {
  check_rule("suspicious", rule, kind, cases);
}

TEST(JsSuspiciousRules, Operators) {
  // The finding is the comparison, not the zero: `x === -0` spans columns 4 to 12. A negative zero
  // outside a comparison is left alone.
  check("noCompareNegZero", JS, {
      {"if (x === -0) {}", 0, 4, 12, "if (x === 0) {}"},
      {"if (-0 < x) {}", 0, 4, 10, "if (0 < x) {}"},
      {"if (x === 0) {}"},
      {"const y = -0;"},
  });
  // The range is the operator, two columns wide. Comparing with null is allowed, since == null
  // matches undefined too.
  check("noDoubleEquals", JS, {
      {"if (a == b) {}", 0, 6, 8},
      {"if (a != 1) {}", 0, 6, 8},
      {"if (a == null) {}"},
      {"if (a === b) {}"},
  });
  // The operands match despite the uneven spaces in the second row.
  check("noSelfCompare", JS, {
      {"if (x === x) {}", 0, 4, 11},
      {"if (a.b  <  a.b) {}", 0, 4},
      {"if (x === y) {}"},
  });
  // Negation binds tighter than in and instanceof, so `!key in obj` means `(!key) in obj`. The
  // parentheses in the last row make the intended order explicit.
  check("noUnsafeNegation", JS, {
      {"if (!key in obj) {}", 0, 4},
      {"if (!a instanceof B) {}", 0, 4},
      {"if (!(key in obj)) {}"},
  });
  check("useIsArray", JS, {
      {"if (xs instanceof Array) {}", 0, 4, 23},
      {"if (Array.isArray(xs)) {}"},
      {"class Array {} if (xs instanceof Array) {}"},
  });
  // The finding is the operand compared with typeof, on whichever side it stands. A variable such
  // as kind cannot be judged and passes, as does a second typeof.
  check("useValidTypeof", JS, {
      {"if (typeof x === \"strnig\") {}", 0, 17},
      {"if (typeof x == undefined) {}", 0, 16},
      {"if (\"fucntion\" !== typeof x) {}", 0, 4},
      {"if (typeof x === \"bigint\" || typeof y === typeof z) {}"},
      {"if (typeof x === kind) {}"},
  });
  // `a += a + b` adds a twice. With * the order does not matter, so `b * a` counts as well; `a -=
  // b - a` is no such repetition, because subtraction does not commute.
  check("noMisrefactoredShorthandAssign", JS, {
      {"a += a + b;", 0, 0, 10},
      {"a *= b * a;", 0, 0},
      {"a -= b - a;"},
      {"a += b;"},
  });
  // Assignments that are statements of their own, and those in a for header, are ordinary. One
  // used as a value is reported, without the parentheses around it.
  check("noAssignInExpressions", JS, {
      {"if (a = 1) {}", 0, 4, 9},
      {"const x = (y = 2) + 1;", 0, 11},
      {"a = 1; a += 2;"},
      {"for (i = 0, j = 1; i < 3; i = i + 1) {}"},
  });
}

TEST(JsSuspiciousRules, CallsAndLiterals) {
  check("noAsyncPromiseExecutor", JS, {
      {"new Promise(async (resolve) => {});", 0, 12},
      {"new Promise(async function (resolve) {});", 0, 12},
      {"new Promise((resolve) => {});"},
  });
  // The call through Object.prototype is accepted because it does not depend on what foo inherits
  // or overrides.
  check("noPrototypeBuiltins", JS, {
      {"foo.hasOwnProperty(\"bar\");", 0, 0, 18},
      {"foo[\"isPrototypeOf\"](bar);", 0, 0},
      {"Object.prototype.hasOwnProperty.call(foo, \"bar\"); Object.hasOwn(foo, \"bar\");"},
  });
  check("noGlobalIsFinite", JS, {
      {"isFinite(x);", 0, 0, 8},
      {"Number.isFinite(x);"},
      {"function isFinite() {} isFinite(x);"},
  });
  check("noGlobalIsNan", JS, {
      {"if (isNaN(x)) {}", 0, 4, 9},
      {"if (Number.isNaN(x)) {}"},
  });
  // A trailing comma creates no hole, and in a destructuring pattern a hole just skips an element.
  check("noSparseArray", JS, {
      {"const a = [1, , 2];", 0, 10, 18},
      {"const a = [, 1];", 0, 10},
      {"const a = [1, 2,];"},
      {"const [, b] = c;"},
  });
  // Both ways of shortening count: 3.141 is pi cut off, while 2.7183 is e rounded up from 2.71828.
  // Digit separators do not hide a match. The two digits of 3.14 are too few to be reported, and
  // 3.145 is not pi.
  check("noApproximativeNumericConstant", JS, {
      {"const pi = 3.141;", 0, 11, 16},
      {"const e = 2.7183;", 0, 10},
      {"const r = 1.414_2;", 0, 10},
      {"const pi = 3.14; const x = 3.145; const y = Math.PI;"},
  });
  check("noExtraNonNullAssertion", TS, {
      {"const b = a!!;", 0, 10, 13, "const b = a!;"},
      {"const b = a!!?.c;", 0, 10, 13, "const b = a!?.c;"},
      // Before ?. the assertion decides the type: a?.c may be undefined, a!?.c not.
      {"const b = a!?.c;", 0, 10, 12, "const b = a!?.c;"},
      {"a!?.();", 0, 0, 2, "a!?.();"},
      {"const b = a!.c;"},
  });
}

TEST(JsSuspiciousRules, Bindings) {
  check("noCatchAssign", JS, {
      {"try {} catch (e) { e = 1; }", 0, 19, 20},
      {"try {} catch (e) { let e2 = e; }"},
  });
  // In the second row the assignment reaches the outer let; the class expression's own name is
  // visible only inside the class. The function rule below makes the same distinction.
  check("noClassAssign", JS, {
      {"class A {} A = 0;", 0, 11, 12},
      {"let A = class A {}; A = 0;"},
  });
  check("noFunctionAssign", JS, {
      {"function f() {} f = 1;", 0, 16},
      {"let f = function () {}; f = 1;"},
  });
  check("noImportAssign", JS, {
      {"import x from \"y\";\nx = 1;", 1, 0, 1},
      {"import * as ns from \"y\";\nns = 1;", 1, 0},
      {"import { a } from \"y\";\nlet b = a; b = 2;"},
  });
  // A name the language does not define, like myGlobal, is not reported, nor is a local variable
  // that hides a built-in.
  check("noGlobalAssign", JS, {
      {"Object = null;", 0, 0, 6},
      {"undefined = 1;", 0, 0},
      {"let Object; Object = null;"},
      {"myGlobal = 1;"},
  });
  // Names are compared with case, so set and json are free to use. Functions, variables,
  // parameters and catch bindings are all covered.
  check("noShadowRestrictedNames", JS, {
      {"function NaN() {}", 0, 9, 12},
      {"let Set;", 0, 4},
      {"function f(JSON) {}", 0, 11},
      {"try {} catch (undefined) {}", 0, 14},
      {"let set; function f(json) {}"},
  });
  // The second declaration is the one reported, and a var that repeats a parameter counts.
  // Overloads, merging interfaces, a type and a value sharing a name, and an inner block are legal
  // in TypeScript.
  check("noRedeclare", TS, {
      {"var a = 1; var a = 2;", 0, 15, 16},
      {"function f(a) { var a; }", 0, 20},
      {"function g(): void; function g(x?: number) {}"},
      {"interface I { a: 1 } interface I { b: 2 }"},
      {"type T = 1; const T = 1;"},
      {"let a = 1; { let a = 2; }"},
      // A function expression's name is in a scope of its own around the function.
      {"const r = function range(size) { var range = size; return range; };"},
      {"const f = function g(g) { return g; };"},
  });
  // The finding is on the interface's name, although the class is the later declaration.
  check("noUnsafeDeclarationMerging", TS, {
      {"interface Foo {}\nclass Foo {}", 0, 10, 13},
      {"interface Foo {}\nclass Bar implements Foo {}"},
  });
  // Names bound by a destructuring pattern are compared with the plain parameters.
  check("noDuplicateParameters", JS, {
      {"function f(a, b, a) {}", 0, 17, 18},
      {"const f = (a, [a]) => a;", 0, 15},
      {"function f(a, b) {}"},
  });
  check("noLabelVar", JS, {
      {"const x = 1;\nx: while (true) { break x; }", 1, 0, 1},
      {"y: while (true) { break y; }"},
  });
}

TEST(JsSuspiciousRules, StatementsAndMembers) {
  check("noDebugger", JS, {
      {"function f() {\n  debugger;\n}", 1, 2, 11},
      {"const debuggerOn = true;"},
  });
  // A label on a block or an if is reported; on a loop it has a use, since continue can name it.
  check("noConfusingLabels", JS, {
      {"a: { break a; }", 0, 0, 1},
      {"a: if (x) { break a; }", 0, 0},
      {"a: for (;;) { continue a; }"},
  });
  // Tests are compared without regard to spacing, so f(x) equals f( x ). The later test is
  // reported.
  check("noDuplicateCase", JS, {
      {"switch (a) { case 1: break; case 1: break; }", 0, 33, 34},
      {"switch (a) { case f(x): break; case f( x ): break; }", 0, 36},
      {"switch (a) { case 1: break; case 2: break; default: break; }"},
  });
  // The clause that runs on is reported, not the one it falls into. A break inside an if leaves a
  // path through. Empty clauses that share a body are fine, and the last clause has nothing to
  // fall into.
  check("noFallthroughSwitchClause", JS, {
      {"switch (a) { case 1: f(); case 2: g(); }", 0, 13, 25},
      {"switch (a) {\n  case 1: if (x) { break; }\n  default: g();\n}", 1, 2},
      {"switch (a) { case 1: case 2: f(); break; case 3: return; default: g(); }"},
      {"switch (a) { case 1: throw e; case 2: { break; } default: }"},
  });
  check("useDefaultSwitchClauseLast", JS, {
      {"switch (a) { default: break; case 1: break; }", 0, 13, 28},
      {"switch (a) { case 1: break; default: break; }"},
  });
  // The later member is reported, and a quoted name equals the bare one. A getter with its setter,
  // a static member beside an instance one, and overload signatures are not duplicates.
  check("noDuplicateClassMembers", TS, {
      {"class A { f() {} f() {} }", 0, 17, 18},
      {"class A { x = 1; \"x\"() {} }", 0, 17},
      {"class A { get x() { return 1; } set x(v) {} static x() {} }"},
      {"class A { f(): void; f(a?: number): void; f() {} }"},
  });
  // Here the earlier key is reported, as its value is overwritten. Computed keys are not compared.
  check("noDuplicateObjectKeys", JS, {
      {"const o = { a: 1, a: 2 };", 0, 12, 13},
      {"const o = { \"b\": 1, b };", 0, 12},
      {"const o = { get a() { return 1; }, set a(v) {}, [a]: 1, [a]: 2 };"},
  });
  check("noRedundantUseStrict", JS, {
      // Module code (it imports or exports) is strict anyway.
      {"\"use strict\";\nexport const a = f();", 0, 0, 13, "export const a = f();"},
      // A function's directive is part of the source it reads back as, which may run elsewhere.
      {"import a from \"a\";\nfunction f() {\n  'use strict';\n  return a;\n}", 2, 2, 15,
       "import a from \"a\";\nfunction f() {\n  'use strict';\n  return a;\n}"},
      // A script is strict only through the directive.
      {"\"use strict\";\nx = 1;", 0, 0, 13, "\"use strict\";\nx = 1;"},
      {"function f() {\n  'use strict';\n  return 1;\n}", 1, 2, 15, "function f() {\n  'use strict';\n  return 1;\n}"},
      {"'use strict';\nfunction f() {\n  'use strict';\n}", 0, 0, 13, "'use strict';\nfunction f() {\n  'use strict';\n}"},
      {"class A { m() { 'use strict'; } }", 0, 16, 29, "class A { m() { 'use strict'; } }"},
      {"f(\"use strict\");"},
      {"f();\n\"use strict\";"},
  });
  // A getter that can reach its end is reported at its name, column 14, but a bare return is
  // reported itself, at column 20. A path ending in throw needs no value.
  check("useGetterReturn", JS, {
      {"class A { get x() { f(); } }", 0, 14, 15},
      {"const o = { get x() { if (a) return 1; } };", 0, 16},
      {"class A { get x() { return; } }", 0, 20},
      {"class A { get x() { if (a) return 1; throw e; } set y(v) {} }"},
  });
  // Defining a then member makes an object look like a promise to await. Calling an existing then
  // is normal use.
  check("noThenProperty", JS, {
      {"const o = { then() {} };", 0, 12, 16},
      {"o.then = f;", 0, 0, 6},
      {"class A { then = 1; }", 0, 10},
      {"Object.defineProperty(o, \"then\", {});", 0, 25},
      {"export function then() {}", 0, 16},
      {"p.then(f); const o = { than: 1 };"},
  });
}

TEST(JsSuspiciousRules, Jsx) {
  check("noDuplicateJsxProps", TSX, {
      {"<div id=\"a\" id=\"b\" />;", 0, 12, 14},
      {"<div id=\"a\" className=\"b\" />;"},
  });
  // Comment marks directly between tags are text that gets rendered. Inside braces they form a
  // real comment, and the slashes of an attribute's URL are no text child.
  check("noCommentText", TSX, {
      {"<div>// not a comment</div>;", 0, 5, 21},
      {"<div>\n  /* nor this */\n</div>;", 0, 5},
      {"<div>{/* a comment */}</div>; <a href=\"http://x\">link</a>;"},
  });
  // The finding is the key expression as a whole, so the template literal starts at column 30,
  // before the index in it. For reduce the index is the callback's third parameter. Looking up
  // ids[i], or computing with the element y, gives a key that is not the index itself.
  check("noArrayIndexKey", TSX, {
      {"xs.map((x, i) => <li key={i}>{x}</li>);", 0, 26, 27},
      {"xs.map((x, index) => <li key={`item-${index}`} />);", 0, 30},
      {"xs.reduce((acc, x, i) => [...acc, <b key={i} />], []);", 0, 42},
      {"xs.map((x) => <li key={x.id} />);"},
      {"xs.map((x, i) => <li key={\"k\" + String(i)} />);", 0, 26},
      {"xs.map((x, i) => <li key={x.id} data-i={i} />);"},
      {"xs.map((x, i) => <li key={ids[i]} />); ys.forEach((y, j) => f(<b key={y + 1} />));"},
  });
}

TEST(JsSuspiciousRules, Types) {
  check("noExplicitAny", TS, {
      {"let a: any;", 0, 7, 10},
      {"function f(a: Array<any>) {}", 0, 20},
      {"let a: unknown; let b: string;"},
  });
  check("noConstEnum", TS, {
      {"function f() { const enum E { A } return E.A; }", 0, 15, 33, "function f() { enum E { A } return E.A; }"},
      {"const enum E { A } export {};", 0, 0, 18, "enum E { A } export {};"},
      // Other files inline an exported or global const enum and do not load its module; a
      // declared one has no object at run time.
      {"const enum E { A }", 0, 0, 18, "const enum E { A }"},
      {"export const enum E { A }", 0, 7, 25, "export const enum E { A }"},
      {"export declare const  enum E { A }", 0, 15, 34, "export declare const  enum E { A }"},
      {"function f() { declare const enum E { A } }", 0, 23, 41, "function f() { declare const enum E { A } }"},
      {"enum E { A }"},
  });
  check("noEmptyInterface", TS, {
      {"interface A {} export {};", 0, 0, 14, "type A = {}; export {};"},
      {"function f() { interface B<T> {} let b: B<1>; }", 0, 15, 32, "function f() { type B<T> = {}; let b: B<1>; }"},
      // Merged or augmented: by a declaration of the same name, or, exported or global, by other files.
      {"interface A {}", 0, 0, 14, "interface A {}"},
      {"export interface B<T> {}", 0, 7, 24, "export interface B<T> {}"},
      {"export default interface J {}", 0, 15, 29, "export default interface J {}"},
      {"interface A {} interface A { x: 1 } export {};", 0, 0, 14, "interface A {} interface A { x: 1 } export {};"},
      {"declare global { interface Window {} } export {};", 0, 17, 36, "declare global { interface Window {} } export {};"},
      {"interface A { a: string }"},
      {"interface B extends A {}"},
      {"declare module \"mod\" { interface C {} }"},
  });
  // A for-of variable gets its type from the iterated value, so it needs none. The same `let a;`
  // in a JavaScript file, checked next, must stay quiet.
  check("noImplicitAnyLet", TS, {
      {"let a;", 0, 4, 5},
      {"var b;", 0, 4},
      {"let a: number; let b = 1; const c = 2; for (let d of xs) {}"},
  });
  check("noImplicitAnyLet", JS, {{"let a;"}});
  // void is accepted as a return type, a type argument and the type of this, but not for a
  // variable or in a union.
  check("noConfusingVoidType", TS, {
      {"let a: void;", 0, 7, 11},
      {"function f(a: string | void) {}", 0, 23},
      {"function f(): void {} type P = Promise<void>; type F = () => void; function g(this: void) {}"},
  });
  // An interface is built by new and a class by constructor, so the swapped forms are reported. A
  // construct signature that returns some other type is legitimate.
  check("noMisleadingInstantiator", TS, {
      {"interface I { new (): I; }", 0, 14},
      {"interface I { constructor(): void; }", 0, 14},
      {"class C { new(): C; }", 0, 10},
      {"interface I { new (): C; } class C { constructor() {} }"},
  });
  // Only the keyword is replaced. A module named by a string declares an external module, for
  // which namespace is not valid.
  check("useNamespaceKeyword", TS, {
      {"module Foo {}", 0, 0, 6, "namespace Foo {}"},
      {"declare module Foo {}", 0, 8, 14, "declare namespace Foo {}"},
      {"namespace Foo {} declare module \"foo\" {}"},
  });
}

TEST(JsSuspiciousRules, RegularExpressions) {
  // With the C++ escapes removed, "\x0C" already holds the control character, while "\\x1f" hands
  // the escape on to the regex; both are found, at the string. /\x20/ is a space, /\\x1f/ matches
  // a literal backslash, and a pattern built with a variable is not evaluated.
  check("noControlCharactersInRegex", JS, {
      {"const r = /\\x1f/;", 0, 11, 15},
      {"const r = /a\\u000Cb/;", 0, 11},
      {"const r = new RegExp(\"\\x0C\");", 0, 21},
      {"const r = RegExp(\"\\\\x1f\");", 0, 17},
      {"const r = /\\x20/; const s = /\\\\x1f/; const t = new RegExp(\"\\t\" + x);"},
  });
  // Columns count code points, not bytes or UTF-16 units: [A plus a combining accent] is four
  // wide, 12 to 16, and the bracketed emoji three. With the u flag an emoji is one character of
  // the class, so that row passes.
  check("noMisleadingCharacterClass", JS, {
      {"const r = /^[A\u0301]$/u;", 0, 12, 16},
      {"const r = /^[👍]$/;", 0, 12, 15, "const r = /^[👍]$/;"},  // u changes what matches: not on save
      {"const r = /^[❇️]$/u;", 0, 12},
      {"const r = new RegExp(\"[👍]\");", 0, 21},
      {"const r = /^[abc]$/; const s = /^[👍]$/u; const t = /^[\\u0301]$/;"},
  });
}

}  // namespace
}  // namespace zel::diag::js::testing

namespace zel::diag::testing_groups {
namespace {

// One break of one rule of each group; the driver names each finding by its rule.
constexpr std::string_view kEveryGroup =
    "export function App(o: { a?: number }, x: number, b: boolean) {\n"
    "  debugger;\n"
    "  delete o.a;\n"
    "  if (!!b) eval(\"1\");\n"
    "  if (x === NaN) return null;\n"
    "  const flag = b ? true : false;\n"
    "  return <img src=\"a.png\" title={String(flag)} />;\n"
    "}\n";

// The rule name is the text before the first colon. Without a colon find gives npos, and substr
// then returns the whole message, which is why the test below checks for the separator.
std::vector<std::string> rules_of(const std::vector<Diagnostic>& found) {
  std::vector<std::string> out;
  for (const auto& d : found) out.push_back(d.message.substr(0, d.message.find(':')));
  return out;
}

TEST(JsRuleGroups, OneFindingPerGroupAndDisabledPrefix) {
  auto found = lint_js(Language::TypeScriptReact, kEveryGroup, {});
  ASSERT_TRUE(found.has_value());
  std::vector<std::string> rules = rules_of(*found);
  // Sorted so that the expected list does not depend on the order in which the findings arrive.
  std::sort(rules.begin(), rules.end());
  // The comparison with NaN in the snippet yields two of these names, useIsNan and
  // useNumberNamespace.
  EXPECT_EQ(rules, (std::vector<std::string>{"noDebugger", "noDelete", "noExtraBooleanCast", "noGlobalEval",
                                             "noUselessTernary", "useAltText", "useIsNan", "useNumberNamespace"}));
  for (const auto& d : *found) EXPECT_NE(d.message.find(": "), std::string::npos) << d.message;

  LintConfig config;
  // The prefix matches noDebugger and noDelete, so two of the eight findings must go. The size
  // check below makes sure that no other rule is silenced along with them.
  config.disabled = {"noD"};
  auto kept = lint_js(Language::TypeScriptReact, kEveryGroup, config);
  ASSERT_TRUE(kept.has_value());
  for (const auto& r : rules_of(*kept)) EXPECT_NE(r.rfind("noD", 0), 0u) << r;
  EXPECT_EQ(kept->size(), found->size() - 2);
}

// Shapes the rules rarely meet: every rule must pass over them without failing.
TEST(JsRuleGroups, UnusualShapesDoNotBreakTheRules) {
  const char* snippets[] = {
      "<></>; <a.b c />; <x:y z=\"1\" />; <div {...p} />; <a href=\"\" target=\"\" rel />; <html lang />;",
      "<button type />; <img alt />; <svg><title /></svg>; <video muted><track /></video>; <div role=\"\" aria-checked />;",
      "<div tabIndex aria-hidden aria-activedescendant onClick onMouseOver>{}</div>;",
      "switch (a) {} switch (a) { default: } new Promise(); RegExp(); new RegExp(x, y); describe(); it.only; fit;",
      "class A { static {} get [k]() {} 'x' = 1; #p = 2; } const o = { ...a, [b]: 1, get() {}, async *g() {} };",
      "a: b: for (;;) { break a; } let [x = 1, ...y] = z; for (const [k, v] of m) {} `${a}${b}`; /[/]/; /(?<n>a)\\k<n>/v;",
      "test.each``(\"x\", (done) => {}); describe.each([1])(\"x\", () => { beforeEach(); beforeEach(); });",
      "declare module \"m\" { interface I {} } declare global { var x; } enum E {} namespace N.M {} type T = void;",
      "function f(this: void, ...a: any[]): asserts a is void {} abstract class C { abstract new(): C; }",
  };
  for (const char* text : snippets) {
    SCOPED_TRACE(text);
    // Parsing is checked separately with the matching file kind, so that an empty result below
    // cannot come from a snippet the parser rejected.
    EXPECT_TRUE(js::parse_file(text, js::FileKind::TypeScriptJsx)->diagnostics().empty()) << "the rules would not run";
    auto found = lint_js(Language::TypeScriptReact, text, {});
    // A failure here returns from the test, so the remaining snippets are not tried; the trace
    // names the one that stopped it.
    ASSERT_TRUE(found.has_value());
    for (const auto& d : *found) EXPECT_FALSE(d.message.empty());
  }
}

}  // namespace
}  // namespace zel::diag::testing_groups
