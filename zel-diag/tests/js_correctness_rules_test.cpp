/*
 * Pins what each rule of the correctness group reports, and where, by running small JavaScript and
 * TypeScript snippets through the shared table check. Each test passes the group, the rule name,
 * the file kind to parse as and a list of rows. A row with numbers expects a finding at that
 * zero-based line, start column and exclusive end column, and a further string is the text
 * expected after fixing. A row with text alone is a near miss that must stay quiet. The tests
 * share only the kind constants, so they can run in any order.
 */
#include "js_rule_table.h"

namespace zel::diag::js::testing {
namespace {

constexpr FileKind TS = FileKind::TypeScript;
constexpr FileKind TSX = FileKind::TypeScriptJsx;
constexpr FileKind JS = FileKind::JavaScript;
// The kind picks the grammar. Rows with markup need a JSX kind, since a snippet that fails to
// parse yields no findings and its row could not match.
constexpr FileKind JSX = FileKind::JavaScriptJsx;

TEST(JsCorrectnessRules, NoChildrenProp) {
  check_rule("correctness", "noChildrenProp", JSX, {
      {"const a = <A children={b} />;", 0, 13, 21},
      {"React.createElement('div', { children: 'x' });", 0, 29, 37},
      {"const a = <A>{b}</A>;"},
  });
}

// The range covers just the name being written, not the whole assignment. In the last row the
// parameter a shadows the constant, so the check has to follow scopes rather than compare names.
TEST(JsCorrectnessRules, NoConstAssign) {
  check_rule("correctness", "noConstAssign", JS, {
      {"const a = 1; a = 2;", 0, 13, 14},
      {"const { b } = o; b += 1;", 0, 17, 18},
      {"for (const x of xs) { x++; }", 0, 22, 23},
      {"let a = 1; a = 2;"},
      {"const a = 1; function f(a) { a = 2; }"},
  });
}

// A condition counts as constant when its truthiness is fixed, whatever its value: typeof x is a
// non-empty string and -2 is non-zero, so both are truthy. Comparing with a variable is not
// constant, but void 0 === undefined has two fixed sides. The endless loop forms while (true),
// while (1) and for (;;) are accepted as deliberate.
TEST(JsCorrectnessRules, NoConstantCondition) {
  check_rule("correctness", "noConstantCondition", JS, {
      {"if (false) {}", 0, 4, 9},
      {"if (Boolean(1)) {}", 0, 4, 14},
      {"while (typeof x) {}", 0, 7, 15},
      {"const r = 0 ? a : b;", 0, 10, 11},
      {"for (; -2; ) {}", 0, 7, 9},
      {"if (x === 0) {}"},
      {"if (typeof x === 'string') {}"},
      {"if (void 0 === undefined) {}", 0, 4, 24},
      {"while (true) { if (x) break; }"},
      {"for (;;) {}"},
      {"function* g() { while (1) { yield 1; } }"},
  });
}

TEST(JsCorrectnessRules, NoConstructorReturn) {
  check_rule("correctness", "noConstructorReturn", JS, {
      {"class A { constructor() { return {}; } }", 0, 26, 36},
      {"class A { constructor() { return; } }"},
      {"class A { f() { return 1; } }"},
  });
}

// C++ doubles the backslashes, so the third row is the pattern \[] where the opening bracket is
// escaped and no class starts. In []] the first closing bracket ends the class at once, giving
// columns 11 to 13, while [\]] holds an escaped bracket and is not empty. [^] matches any
// character, so it is not reported.
TEST(JsCorrectnessRules, NoEmptyCharacterClassInRegex) {
  check_rule("correctness", "noEmptyCharacterClassInRegex", JS, {
      {"const r = /^abc[]/;", 0, 15, 17},
      {"const r = /[^]/;"},
      {"const r = /\\[]/;"},
      {"const r = /[]]/u;", 0, 11, 13},
      {"const r = /[\\]]/;"},
  });
}

TEST(JsCorrectnessRules, NoEmptyPattern) {
  check_rule("correctness", "noEmptyPattern", JS, {
      {"const {} = a;", 0, 6, 8},
      {"function f([]) {}", 0, 11, 13},
      {"const { a } = b; const [c] = d;"},
  });
}

// A parameter named Math hides the global, so calling it is left alone.
TEST(JsCorrectnessRules, NoGlobalObjectCalls) {
  check_rule("correctness", "noGlobalObjectCalls", JS, {
      {"const m = Math();", 0, 10, 16},
      {"const j = new JSON();", 0, 10, 20},
      {"Math.max(1, 2);"},
      {"function f(Math) { Math(); }"},
  });
}

// The finding marks the var keyword alone, hence three columns. A var in a for head and a function
// inside a block are both accepted.
TEST(JsCorrectnessRules, NoInnerDeclarations) {
  check_rule("correctness", "noInnerDeclarations", JS, {
      {"if (a) { var x = 1; }", 0, 9, 12},
      {"function f() { while (a) { var y; } }", 0, 27, 30},
      {"var x; function f() { var y; }"},
      {"for (var i = 0; i < 1; i++) {}"},
      {"if (a) { function g() {} }"},
  });
}

// A missing super() has no call to point at, so the third row marks the word constructor, columns
// 20 to 31. Extending null gives no parent constructor to call, so super() is reported there as
// well.
TEST(JsCorrectnessRules, NoInvalidConstructorSuper) {
  check_rule("correctness", "noInvalidConstructorSuper", JS, {
      {"class A { constructor() { super(); } }", 0, 26, 33},
      {"class A extends null { constructor() { super(); } }", 0, 39, 46},
      {"class A extends B { constructor() { this.x = 1; } }", 0, 20, 31},
      {"class A extends B { constructor() { super(); } }"},
      {"class A { constructor() {} }"},
  });
}

TEST(JsCorrectnessRules, NoInvalidNewBuiltin) {
  check_rule("correctness", "noInvalidNewBuiltin", JS, {
      {"const s = new Symbol('x');", 0, 10, 25},
      {"const b = new BigInt(1);", 0, 10, 23},
      {"const s = Symbol('x');"},
  });
}

// What matters is when the use runs, not just where it stands. A function body may run after the
// declaration, and function and var names are hoisted, so those rows are quiet. Parameter defaults
// are evaluated left to right, so b is not yet initialised when a needs it.
TEST(JsCorrectnessRules, NoInvalidUseBeforeDeclaration) {
  check_rule("correctness", "noInvalidUseBeforeDeclaration", JS, {
      {"f(x); const x = 1;", 0, 2, 3},
      {"function g(a = b, b) {}", 0, 15, 16},
      {"new C(); class C {}", 0, 4, 5},
      {"function f() { return x; } const x = 1;"},
      {"g(); function g() {}"},
      {"f(v); var v = 1;"},
  });
}

// The second row is the escape \n followed by an ordinary 9, so a digit after a backslash pair
// must not be taken for an escape.
TEST(JsCorrectnessRules, NoNonoctalDecimalEscape) {
  check_rule("correctness", "noNonoctalDecimalEscape", JS, {
      {"const s = '\\8';", 0, 11, 13},
      {"const s = '\\n9';"},
  });
}

// Doubles hold every integer up to 2^53 = 9007199254740992. The next one, ending in 993, rounds
// back to it and is reported, in decimal and as hex 0x20000000000001. The n suffix makes a BigInt,
// which is exact.
TEST(JsCorrectnessRules, NoPrecisionLoss) {
  check_rule("correctness", "noPrecisionLoss", JS, {
      {"const x = 9007199254740993;", 0, 10, 26},
      {"const x = 5123000000000000000000000000001;", 0, 10},
      {"const x = 0x20000000000001;", 0, 10, 26},
      {"const x = 9007199254740992;"},
      {"const x = 0.1; const y = 12.5e3; const z = 1_000;"},
      {"const x = 9007199254740993n;"},
  });
}

TEST(JsCorrectnessRules, NoRenderReturnValue) {
  check_rule("correctness", "noRenderReturnValue", JSX, {
      {"const a = ReactDOM.render(<div />, root);", 0, 10, 40},
      {"ReactDOM.render(<div />, root);"},
  });
}

// Destructuring is compared position by position: in [a, b] = [a, c] only the first pair matches,
// so the finding is the a on the right at column 10. Member paths must agree in full, so a[0] =
// a[1] is a real assignment.
TEST(JsCorrectnessRules, NoSelfAssign) {
  check_rule("correctness", "noSelfAssign", JS, {
      {"a = a;", 0, 4, 5},
      {"a.b.c = a.b.c;", 0, 8, 13},
      {"[a, b] = [a, c];", 0, 10, 11},
      {"({a} = {a});", 0, 8, 9},
      {"a = b; a.b = a.c; a[0] = a[1];"},
  });
}

TEST(JsCorrectnessRules, NoSetterReturn) {
  check_rule("correctness", "noSetterReturn", JS, {
      {"class A { set x(v) { return v; } }", 0, 21, 30},
      {"const o = { set x(v) { return; } };"},
      {"class A { get x() { return 1; } }"},
  });
}

// Upper-casing can never produce 'abc', so the comparison is fixed. The operands may stand in
// either order.
TEST(JsCorrectnessRules, NoStringCaseMismatch) {
  check_rule("correctness", "noStringCaseMismatch", JS, {
      {"if (s.toUpperCase() === 'abc') {}", 0, 4, 29},
      {"if ('Abc' == s.toLowerCase()) {}", 0, 4, 28},
      {"if (s.toUpperCase() === 'ABC') {}"},
  });
}

TEST(JsCorrectnessRules, NoSwitchDeclarations) {
  check_rule("correctness", "noSwitchDeclarations", JS, {
      {"switch (a) { case 1: let x = 1; break; }", 0, 21, 31},
      {"switch (a) { default: function f() {} }", 0, 22, 37},
      {"switch (a) { case 1: { let x = 1; break; } }"},
  });
}

// A continue is needless when nothing is left to run in the loop body after it, even from inside a
// nested if. Continuing an outer loop is kept, because it also leaves the inner one.
TEST(JsCorrectnessRules, NoUnnecessaryContinue) {
  check_rule("correctness", "noUnnecessaryContinue", JS, {
      {"while (i--) { continue; }", 0, 14, 23},
      {"loop: for (;;) { f(); continue loop; }", 0, 22, 36},
      {"for (const x of xs) { if (x) { g(); continue; } else { h(); } }", 0, 36, 45},
      {"for (const x of xs) { if (x) continue; g(); }"},
      {"outer: for (;;) { for (;;) { continue outer; } }"},
  });
}

TEST(JsCorrectnessRules, NoUnreachable) {
  check_rule("correctness", "noUnreachable", JS, {
      {"function f() {\n  return 1;\n  g();\n  h();\n}", 2, 2, 3},
      {"while (a) { break; f(); }", 0, 19, 23},
      {"function f(a) { if (a) { return 1; } else { throw e; } g(); }", 0, 55, 59},
      {"function f() { for (;;) {} g(); }", 0, 27, 31},
      {"function f() { return g(); function g() {} }"},
      {"function f(a) { if (a) return 1; g(); }"},
      {"function f() { while (true) { if (a) break; } g(); }"},
      {"function f() { try { return 1; } catch (e) {} g(); }"},
      {"switch (a) { case 1: f(); break; case 2: g(); }"},
  });
}

TEST(JsCorrectnessRules, NoUnreachableSuper) {
  check_rule("correctness", "noUnreachableSuper", JS, {
      {"class A extends B { constructor() { this.x = 1; super(); } }", 0, 36, 40},
      {"class A extends B { constructor() { super(); super(); } }", 0, 45, 52},
      {"class A extends B { constructor() { super(); this.x = 1; } }"},
  });
}

// A jump out of finally discards the pending return or exception. A break whose loop lies inside
// the block, or a return inside a nested function, does not leave it.
TEST(JsCorrectnessRules, NoUnsafeFinally) {
  check_rule("correctness", "noUnsafeFinally", JS, {
      {"function f() { try {} finally { return 1; } }", 0, 32, 41},
      {"while (a) { try {} finally { break; } }", 0, 29, 35},
      {"try {} finally { for (;;) { break; } }"},
      {"try {} finally { const g = () => { return 1; }; }"},
  });
}

// Reported uses are those that throw when the chain yields undefined. Parentheses end the short
// circuit, so (a?.b).c fails where a?.b.c does not. Spreading undefined into an array throws, but
// into an object it adds nothing.
TEST(JsCorrectnessRules, NoUnsafeOptionalChaining) {
  check_rule("correctness", "noUnsafeOptionalChaining", JS, {
      {"(a?.b)();", 0, 1, 5},
      {"(a?.b).c;", 0, 1, 5},
      {"new a?.b();", 0, 4, 8},
      {"const { x } = a?.b;", 0, 14, 18},
      {"[...a?.b];", 0, 4, 8},
      {"for (const x of a?.b) {}", 0, 16, 20},
      {"a?.b(); a?.b.c; const x = a?.b; ({ ...a?.b });"},
  });
}

TEST(JsCorrectnessRules, NoUnusedLabels) {
  check_rule("correctness", "noUnusedLabels", JS, {
      {"a: for (;;) { break; }", 0, 0, 1, "for (;;) { break; }"},
      {"a: for (;;) { break a; }"},
      {"a: { if (x) break a; }"},
  });
}

TEST(JsCorrectnessRules, NoVoidElementsWithChildren) {
  check_rule("correctness", "noVoidElementsWithChildren", JSX, {
      {"const a = <br>x</br>;", 0, 10, 20},
      {"const a = <img children=\"x\" />;", 0, 10, 30},
      {"React.createElement('hr', {}, 'x');", 0, 0, 34},
      {"const a = <br />; const b = <div>x</div>;"},
  });
}

TEST(JsCorrectnessRules, NoVoidTypeReturn) {
  check_rule("correctness", "noVoidTypeReturn", TS, {
      {"function f(): void { return 1; }", 0, 21, 30},
      {"function f(): void { return; }"},
      {"function f(): number { return 1; }"},
  });
}

// A missing dependency is reported on the hook name, columns 20 to 29, and a needless one on its
// own entry in the array. State setters keep their identity and module constants do not change
// between renders, so neither has to be listed. Without an array the effect runs after every
// render and there is nothing to check.
TEST(JsCorrectnessRules, UseExhaustiveDependencies) {
  check_rule("correctness", "useExhaustiveDependencies", JSX, {
      {"function C({ a }) { useEffect(() => { f(a); }, []); }", 0, 20, 29},
      {"function C() { const [s, setS] = useState(0); useEffect(() => { setS(s + 1); }, []); }", 0, 46, 55},
      {"function C() { const b = 1; useEffect(() => {}, [b]); }", 0, 49, 50},
      {"function C({ a }) { useEffect(() => { f(a); }, [a]); }"},
      {"function C() { const [s, setS] = useState(0); useEffect(() => { setS(1); }, []); }"},
      {"const g = 1; function C() { useEffect(() => { f(g); }, []); }"},
      {"function C({ a }) { useEffect(() => { f(a); }); }"},
  });
}

// NaN is unequal to everything, itself included, so neither a comparison nor a case label can
// match it.
TEST(JsCorrectnessRules, UseIsNan) {
  check_rule("correctness", "useIsNan", JS, {
      {"if (x === NaN) {}", 0, 4, 13},
      {"if (Number.NaN != x) {}", 0, 4, 19},
      {"switch (NaN) { default: }", 0, 8, 11},
      {"switch (x) { case NaN: break; }", 0, 18, 21},
      {"if (Number.isNaN(x)) {}"},
  });
}

// The finding covers the loop head up to its closing parenthesis, 28 characters in the first row.
// The last row puts the counter on the right, so the comparison has to be read mirrored.
TEST(JsCorrectnessRules, UseValidForDirection) {
  check_rule("correctness", "useValidForDirection", JS, {
      {"for (let i = 0; i < 10; i--) {}", 0, 0, 28},
      {"for (let i = 10; i >= 0; i += 1) {}", 0, 0, 32},
      {"for (let i = 0; i < 10; i++) {}"},
      {"for (let i = 10; 0 < i; i--) {}"},
  });
}

// An empty generator is accepted; only one with a body that does not yield is reported.
TEST(JsCorrectnessRules, UseYield) {
  check_rule("correctness", "useYield", JS, {
      {"function* g() { return 1; }", 0, 0, 27},
      {"const o = { *g() { f(); } };", 0, 12, 25},
      {"function* g() { yield 1; }"},
      {"function* g() {}"},
  });
}

}  // namespace
}  // namespace zel::diag::js::testing
