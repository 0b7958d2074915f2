/*
 * Checks the linter's style rules on JavaScript, TypeScript and TSX snippets, with one table per
 * rule passed to check_rule. Each row pins down where the first finding starts, and often where it
 * ends. Where a row also gives a fixed text, the snippet goes through the safe-fix loop as well. A
 * fixed text equal to the input therefore means that the rule reports the code but must offer no
 * safe fix for it, while a row without one leaves the fix untested.
 */
#include "js_rule_table.h"

namespace zel::diag::js::testing {
namespace {

// The kind is passed to the parser, and run_rule fails a snippet that has parse diagnostics, so a
// table needs a kind whose grammar covers all its rows.
constexpr FileKind TS = FileKind::TypeScript;
constexpr FileKind TSX = FileKind::TypeScriptJsx;
constexpr FileKind JS = FileKind::JavaScript;

// A parameter named arguments hides the implicit object, so the last row is an ordinary variable
// read.
TEST(JsStyleRules, NoArguments) {
  check_rule("style", "noArguments", JS, {
      {"function f() { return arguments[0]; }", 0, 22, 31},
      {"function f(...args) { return args; }"},
      {"function f(arguments) { return arguments; }"},
  });
}

// The range is the comma token itself, columns 6 to 7. Sequences in a for header are accepted, and
// the commas between call arguments are not operators.
TEST(JsStyleRules, NoCommaOperator) {
  check_rule("style", "noCommaOperator", JS, {
      {"a = (b, c);", 0, 6, 7},
      {"for (i = 0, j = 1; i < j; i++, j--) {}"},
      {"f(a, b);"},
  });
}

// The range is the written name at the place of the write, not the parameter's declaration. Names
// bound by a destructured parameter count too.
TEST(JsStyleRules, NoParameterAssign) {
  check_rule("style", "noParameterAssign", JS, {
      {"function f(a) { a = 1; }", 0, 16, 17},
      {"function f({ a }) { a++; }", 0, 20, 21},
      {"function f(a) { let b = a; b = 2; }"},
  });
}

// A template is left alone when it interpolates, when it is tagged, since the tag function
// receives it, or when its text contains a quote character.
TEST(JsStyleRules, NoUnusedTemplateLiteral) {
  check_rule("style", "noUnusedTemplateLiteral", JS, {
      {"const a = `bar`;", 0, 10, 15},
      {"const a = `b${c}`;"},
      {"const a = `it's`;"},
      {"const a = tag`x`;"},
  });
}

// The finding starts at the else keyword. In the second row the first finding is the last else, at
// column 59, and not the else if at column 33. A branch that can run on past its end, as g() does,
// makes the else useful.
TEST(JsStyleRules, NoUselessElse) {
  check_rule("style", "noUselessElse", JS, {
      {"function f(x) { if (x) { return 1; } else { return 2; } }", 0, 37, 55},
      {"function f(x) { if (x) return 1; else if (x > 1) return 2; else { g(); } }", 0, 59},
      {"function f(x) { if (x) { g(); } else { h(); } }"},
  });
}

TEST(JsStyleRules, NoVar) {
  check_rule("style", "noVar", JS, {
      {"var a = 1;", 0, 0, 3},
      {"for (var key in obj) {}", 0, 5, 8, "for (var key in obj) {}"},
      {"for (var x of xs) {}", 0, 5, 8, "for (var x of xs) {}"},
      {"let a = 1;"},
      {"for (const key in obj) {} for (x of xs) {}"},
  });
  // The fix is not safe (scoping changes), so the safe-fix loop leaves it alone.
  EXPECT_EQ(fix_rule("style", "noVar", "var a = 1;", JS), "var a = 1;");
}

// A fix needs a binding that no unseen code can assign, which is why some rows add export {} or
// module.exports. A later first assignment, as in `let a; a = 1;`, is reported but not fixed,
// because a const must be initialized where it is declared. One reassigned name, such as b in `let
// a = 1, b = 2; b++;`, keeps the whole declaration quiet.
TEST(JsStyleRules, UseConst) {
  check_rule("style", "useConst", JS, {
      {"let a = 1; f(a); export {};", 0, 4, 5, "const a = 1; f(a); export {};"},
      {"let { a, b } = o; module.exports = a;", 0, 6, 7, "const { a, b } = o; module.exports = a;"},
      {"for (let x of xs) f(x);", 0, 9, 10, "for (const x of xs) f(x);"},
      // The top level of a script is shared with the page's other scripts, which may assign it.
      {"let a = 1; f(a);", 0, 4, 5, "let a = 1; f(a);"},
      // A direct eval in its scope may assign it; an indirect one sees only the global scope.
      {"function g() { let a = 1; eval(s); return a; }", 0, 19, 20, "function g() { let a = 1; eval(s); return a; }"},
      {"function g() { let a = 1; (0, eval)(s); return a; }", 0, 19, 20,
       "function g() { const a = 1; (0, eval)(s); return a; }"},
      {"function g() { let a = 1; return () => eval(s); }", 0, 19, 20, "function g() { let a = 1; return () => eval(s); }"},
      {"function g() { let a = 1; return a; }\neval(s);", 0, 19, 20, "function g() { const a = 1; return a; }\neval(s);"},
      {"let a = 1; a = 2;"},
      {"let a; a = 1; f(a);", 0, 4, 5, "let a; a = 1; f(a);"},
      {"let a; f(a); a = 1;"},
      {"let a; if (x) { a = 1; }"},
      {"let a; a = 1; a = 2;"},
      {"let a = 1, b = 2; b++;"},
      {"for (let i = 0; i < 3; i++) {}"},
  });
}

// The range covers name, type and default together: `a: number = 1` spans columns 11 to 24. A rest
// parameter after a default is fine, as it has to come last anyway.
TEST(JsStyleRules, UseDefaultParameterLast) {
  check_rule("style", "useDefaultParameterLast", TS, {
      {"function f(a = 1, b) {}", 0, 11, 16},
      {"function f(a: number = 1, b: number) {}", 0, 11, 24},
      {"function f(a, b = 1) {}"},
      {"function f(a = 1, ...b) {}"},
  });
}

// A local Math hides the global one, so its pow may be any function and is not reported.
TEST(JsStyleRules, UseExponentiationOperator) {
  check_rule("style", "useExponentiationOperator", JS, {
      {"const a = Math.pow(2, 8);", 0, 10, 24},
      {"const a = 2 ** 8;"},
      {"const Math = {}; Math.pow(1, 2);"},
  });
}

// The range includes the quotes: "fs" spans columns 15 to 19. Packages that are not Node's own,
// such as lodash, must not get the prefix.
TEST(JsStyleRules, UseNodejsImportProtocol) {
  check_rule("style", "useNodejsImportProtocol", JS, {
      {"import fs from \"fs\";", 0, 15, 19},
      {"const p = require('path');", 0, 18, 24},
      {"import fs from \"node:fs\";"},
      {"import x from \"lodash\";"},
  });
}

// A minus sign belongs to the finding, so -Infinity becomes one name and not a negated
// Number.POSITIVE_INFINITY. The shorthand { NaN } has to be written out as key and value,
// otherwise the property would lose its name.
TEST(JsStyleRules, UseNumberNamespace) {
  check_rule("style", "useNumberNamespace", JS, {
      // Number.parseInt and parseFloat are ES2015: an ES5 library or engine has only the globals.
      {"parseInt('1');", 0, 0, 8, "parseInt('1');"},
      {"const f = parseFloat;", 0, 10, 20, "const f = parseFloat;"},
      {"const a = -Infinity;", 0, 10, 19, "const a = Number.NEGATIVE_INFINITY;"},
      {"const o = { NaN };", 0, 12, 15, "const o = { NaN: Number.NaN };"},
      {"Number.isNaN(x);"},
      {"function f(parseInt) { parseInt(x); }"},
      // The globals convert their argument first, Number's do not: no safe fix.
      {"isNaN('abc');", 0, 0, 5, "isNaN('abc');"},
      {"const o = { isFinite };", 0, 12, 20, "const o = { isFinite };"},
      {"function f(Number) { return parseInt(Number); }", 0, 28, 36, "function f(Number) { return parseInt(Number); }"},
      // Inside `with` the name may be the object's own property.
      {"function f(o) { with (o) { return Infinity; } }", 0, 34, 42, "function f(o) { with (o) { return Infinity; } }"},
      {"function f(o) { with (o) {} return NaN; }", 0, 35, 38, "function f(o) { with (o) {} return Number.NaN; }"},
  });
}

// The digits must all be valid in the radix: '111' in base 2 is 7, but '129' has a 9 that base 8
// lacks, where parseInt would stop after 12. A variable argument has no value to convert.
TEST(JsStyleRules, UseNumericLiterals) {
  check_rule("style", "useNumericLiterals", JS, {
      {"parseInt('111', 2);", 0, 0, 18},
      {"Number.parseInt('1F', 16);", 0, 0, 25},
      {"parseInt('129', 8);"},
      {"parseInt(x, 2);"},
  });
}

// A single space between the tags is already a child, so that element stays as it is. A fragment
// has no self-closing form.
TEST(JsStyleRules, UseSelfClosingElements) {
  check_rule("style", "useSelfClosingElements", TSX, {
      {"const a = <div></div>;", 0, 10, 21},
      {"const a = <Foo x=\"1\"></Foo>;", 0, 10},
      {"const a = <div> </div>;"},
      {"const a = <></>;"},
  });
}

// The range takes in the semicolon, hence 0 to 17. A for header has room for one declaration only,
// so several declarators are accepted there.
TEST(JsStyleRules, UseSingleVarDeclarator) {
  check_rule("style", "useSingleVarDeclarator", JS, {
      {"let a = 1, b = 2;", 0, 0, 17},
      {"let a = 1;"},
      {"for (let i = 0, j = 1; i < j; i++) {}"},
  });
}

// The whole chain of additions is one finding, columns 10 to 23. Two literals alone are not
// reported, and `a + b` may be a sum of numbers.
TEST(JsStyleRules, UseTemplate) {
  check_rule("style", "useTemplate", JS, {
      {"const s = 'a' + b + 'c';", 0, 10, 23},
      {"const s = 'a' + 'b';"},
      {"const n = a + b;"},
  });
}

// The finding is the loop header up to its closing parenthesis, so `for (; x; )` ends at column
// 11. An empty test means forever and has to become true, since while needs a condition. A loop
// with an initializer or an update is kept.
TEST(JsStyleRules, UseWhile) {
  check_rule("style", "useWhile", JS, {
      {"for (; x; ) {}", 0, 0, 11, "while (x) {}"},
      {"for (;;) { f(); }", 0, 0, 8, "while (true) { f(); }"},
      {"for (let i = 0; i < 3; i++) {}"},
      {"for (; x; x++) {}"},
  });
}

// The range starts at the colon, so deleting it leaves `let a = 1`. A const or readonly with a
// wider type is kept: without `: number`, `const a = 1` would have the type 1. The annotation `:
// 1` on a const adds nothing and goes.
TEST(JsStyleRules, NoInferrableTypes) {
  check_rule("style", "noInferrableTypes", TS, {
      {"let a: number = 1;", 0, 5, 13, "let a = 1;"},
      {"const a: 1 = 1;", 0, 7, 10, "const a = 1;"},
      {"function f(a: boolean = true) {}", 0, 12, 21, "function f(a = true) {}"},
      {"class A { b: string = 'x'; }", 0, 11, 19},
      {"const a: number = 1;"},
      {"let a: number = f();"},
      {"class A { readonly b: string = 'x'; }"},
  });
}

// The range is the asserted expression with its mark, `b!`, even when a member access follows.
TEST(JsStyleRules, NoNonNullAssertion) {
  check_rule("style", "noNonNullAssertion", TS, {
      {"const a = b!;", 0, 10, 12},
      {"const a = b!.c;", 0, 10, 12},
      {"const a = b?.c;"},
  });
}

// The range is the repeated type alone, columns 15 to 18 in the first row. Casting to string
// widens the type and is not a repetition, and a const already has its literal type.
TEST(JsStyleRules, UseAsConstAssertion) {
  check_rule("style", "useAsConstAssertion", TS, {
      {"let a = 'x' as 'x';", 0, 15, 18, "let a = 'x' as const;"},
      {"let a = <'x'>'x';", 0, 9, 12},
      {"let a: 2 = 2;", 0, 7, 8, "let a = 2 as const;"},
      {"let a = 'x' as string;"},
      {"const a: 2 = 2;"},
  });
}

// The finding sits on the enum's name, not on the member lacking a value. Fixed values continue
// the implicit numbering: A = 5 gives B = 6, and without a start the count begins at 0.
TEST(JsStyleRules, UseEnumInitializers) {
  check_rule("style", "useEnumInitializers", TS, {
      {"enum E { A, B }", 0, 5, 6, "enum E { A = 0, B = 1 }"},
      {"enum E { A = 5, B }", 0, 5, 6, "enum E { A = 5, B = 6 }"},
      {"enum E { A = 'a', B = 'b' }"},
  });
}

// Members may refer to earlier members, bare or through E, and combine them with operators. A call
// or an outside variable is reported, even a const with a literal value.
TEST(JsStyleRules, UseLiteralEnumMembers) {
  check_rule("style", "useLiteralEnumMembers", TS, {
      {"enum E { A = f() }", 0, 13, 16},
      {"const x = 1; enum E { A = x }", 0, 26, 27},
      {"enum E { A = 1, B = A << 1, C = E.A | 4, D = -1, E = 'e' }"},
  });
}

// A type alias cannot be merged with another declaration, so the third row is fixed without the
// export {} that the interface in the first row needs. A second member or an extends clause makes
// the interface more than a function type.
TEST(JsStyleRules, UseShorthandFunctionType) {
  check_rule("style", "useShorthandFunctionType", TS, {
      {"interface F { (a: number): string } export {};", 0, 14, 33, "type F = (a: number) => string; export {};"},
      {"function f() { interface F { (): void } }", 0, 29, 37, "function f() { type F = () => void; }"},
      {"type F = { (): void };", 0, 11, 19, "type F = () => void;"},
      // An interface may be merged with, by another declaration here or, exported or global, by
      // another file; inside it `this` is the interface.
      {"interface F { (a: number): string }", 0, 14, 33, "interface F { (a: number): string }"},
      {"export interface F { (): void }", 0, 21, 29, "export interface F { (): void }"},
      {"interface F { (): void } export { F };", 0, 14, 22, "interface F { (): void } export { F };"},
      {"interface F { (): void } export default F;", 0, 14, 22, "interface F { (): void } export default F;"},
      {"interface F { (): void } interface F { (x: 1): 1 } export {};", 0, 14, 22,
       "interface F { (): void } interface F { (x: 1): 1 } export {};"},
      {"declare global { interface F { (): void } } export {};", 0, 31, 39,
       "declare global { interface F { (): void } } export {};"},
      {"namespace N { interface F { (): void } } export {};", 0, 28, 36,
       "namespace N { interface F { (): void } } export {};"},
      {"function f() { interface F { (): this } }", 0, 29, 37, "function f() { interface F { (): this } }"},
      {"interface F { (): void; x: number }"},
      {"interface F extends G { (): void }"},
  });
}

// When all the exported names are types the finding is the whole statement; in a mixed list it is
// the single name. That also decides which syntax the fix needs, so `import type` is evidence
// enough for the second row but not for the fourth. A class is a value as well and stays, and a
// re-export is not reported.
TEST(JsStyleRules, UseExportType) {
  check_rule("style", "useExportType", TS, {
      // Only forms the file shows its compiler reads: `export type { }` since TypeScript 3.8,
      // `{ type I }` since 4.5.
      {"interface I {} type T = 1; export { I, T };", 0, 27, 43, "interface I {} type T = 1; export { I, T };"},
      {"import type { Z } from 'z'; interface I {} type T = Z; export { I, T };", 0, 55, 71,
       "import type { Z } from 'z'; interface I {} type T = Z; export type { I, T };"},
      {"interface I {} const v = 1; export { I, v };", 0, 37, 38, "interface I {} const v = 1; export { I, v };"},
      {"import type { Z } from 'z'; interface I {} const v = 1; export { I, v, Z };", 0, 65, 66,
       "import type { Z } from 'z'; interface I {} const v = 1; export { I, v, Z };"},
      {"import { type Z } from 'z'; interface I {} const v = 1; export { I, v };", 0, 65, 66,
       "import { type Z } from 'z'; interface I {} const v = 1; export { type I, v };"},
      {"class C {} export { C };"},
      {"export { I } from './i';"},
  });
}

// An import whose names serve only as types is reported whole, and a mixed one at the single name.
// An inline `type Z` in another import or export shows that the syntax is understood and allows
// the fix. A name that is never used is not reported here.
TEST(JsStyleRules, UseImportType) {
  check_rule("style", "useImportType", TS, {
      // With verbatimModuleSyntax a plain import still loads its module and `import type` does not.
      {"import { A } from 'a'; let x: A;", 0, 0, 22, "import { A } from 'a'; let x: A;"},
      {"import { A, b } from 'a'; let x: A = b;", 0, 9, 10, "import { A, b } from 'a'; let x: A = b;"},
      {"import type { Z } from 'z'; import { A, b } from 'a'; let x: A | Z = b;", 0, 37, 38,
       "import type { Z } from 'z'; import { A, b } from 'a'; let x: A | Z = b;"},
      {"export { type Z } from 'z'; import { A, b } from 'a'; let x: A = b;", 0, 37, 38,
       "export { type Z } from 'z'; import { type A, b } from 'a'; let x: A = b;"},
      // Decorator metadata names a decorated class's parameter and member types as values.
      {"import { A, b } from 'a'; @d class C { constructor(x: A) {} } b();", 0, 9, 10,
       "import { A, b } from 'a'; @d class C { constructor(x: A) {} } b();"},
      {"import { A, b } from 'a'; class C { @d m(x: A) {} } b();", 0, 9, 10,
       "import { A, b } from 'a'; class C { @d m(x: A) {} } b();"},
      {"import { A, b, type Z } from 'a'; class C { m(x: A | Z) {} } b();", 0, 9, 10,
       "import { type A, b, type Z } from 'a'; class C { m(x: A | Z) {} } b();"},
      {"import * as ns from 'a'; let x: ns.T;", 0, 0, 24},
      {"import { A } from 'a'; new A();"},
      {"import { A } from 'a';"},
      {"import type { A } from 'a'; let x: A;"},
  });
}

}  // namespace
}  // namespace zel::diag::js::testing
