#include <cstring>

#include "js_rule_table.h"
#include "zel/diag/js_lint.h"

namespace zel::diag::js::testing {
namespace {

constexpr FileKind TS = FileKind::TypeScript;
constexpr FileKind TSX = FileKind::TypeScriptJsx;
constexpr FileKind JS = FileKind::JavaScript;

TEST(JsComplexityRules, NoBannedTypes) {
  check_rule("complexity", "noBannedTypes", TS, {
      // The primitive is narrower than the object type: a String object no longer fits.
      {"let a: String;", 0, 7, 13, "let a: String;"},
      {"let f: Function;", 0, 7, 15},
      {"let o: {};", 0, 7, 9},
      {"let a: string; let o: { a: number };"},
      {"interface String {} let a: String;"},
  });
}

TEST(JsComplexityRules, NoExtraBooleanCast) {
  check_rule("complexity", "noExtraBooleanCast", JS, {
      {"if (!!(x > 1)) {}", 0, 4, 13, "if ((x > 1)) {}"},
      {"while (Boolean(x > 0 && y !== z)) {}", 0, 7, 32, "while (x > 0 && y !== z) {}"},
      {"const a = !!!b;", 0, 11, 14, "const a = !b;"},
      {"const a = !Boolean(b);", 0, 11, 21, "const a = !b;"},
      // A condition that is a function or a promise is an error to the compiler, not under `!!`.
      {"if (!!x) {}", 0, 4, 7, "if (!!x) {}"},
      {"while (Boolean(x)) {}", 0, 7, 17, "while (Boolean(x)) {}"},
      {"const a = !!f() ? 1 : 2;", 0, 10, 15, "const a = !!f() ? 1 : 2;"},
      {"const a = x ? !!y : z;"},
      {"const a = !!b;"},
      {"function Boolean() {} if (Boolean(x)) {}"},
  });
}

TEST(JsComplexityRules, NoForEach) {
  check_rule("complexity", "noForEach", JS, {
      {"xs.forEach((x) => f(x));", 0, 0, 23},
      {"xs.forEach((x, i) => f(x, i));"},
      {"for (const x of xs) f(x);"},
  });
}

TEST(JsComplexityRules, NoMultipleSpacesInRegularExpressionLiterals) {
  check_rule("complexity", "noMultipleSpacesInRegularExpressionLiterals", JS, {
      {"/a   b/.test(s);", 0, 2, 5, "/a {3}b/.test(s);"},
      {"s.replace(/a   +b/g, '');", 0, 12, 15, "s.replace(/a {2} +b/g, '');"},
      // Where the literal can be reached, so can its source text.
      {"const r = /a   b/;", 0, 12, 15, "const r = /a   b/;"},
      {"f(/a   b/);", 0, 4, 7, "f(/a   b/);"},
      {"const r = /a {3}b/;"},
      {"const r = /[  ]/;"},
      {"const r = /[\\]  ]/;"},
      {"const r = /a\\  b/;"},
  });
}

TEST(JsComplexityRules, NoStaticOnlyClass) {
  check_rule("complexity", "noStaticOnlyClass", TS, {
      {"class A { static x = 1; static f() {} }", 0, 0, 39},
      {"class A { static x = 1; y = 2; }"},
      {"class A extends B { static x = 1; }"},
      {"class A {}"},
  });
}

TEST(JsComplexityRules, NoThisInStatic) {
  check_rule("complexity", "noThisInStatic", JS, {
      {"class A { static f() { return this.x; } }", 0, 30, 34},
      {"class A { static f() { return () => super.x; } }", 0, 36, 41},
      {"class A { f() { return this.x; } }"},
      {"class A { static f() { return function () { return this; }; } }"},
  });
}

TEST(JsComplexityRules, NoUselessCatch) {
  check_rule("complexity", "noUselessCatch", JS, {
      {"try { f(); } catch (e) { throw e; }", 0, 13, 35},
      {"try { f(); } catch (e) { log(e); throw e; }"},
      {"try { f(); } catch (e) { throw new Error(e); }"},
  });
}

TEST(JsComplexityRules, NoUselessConstructor) {
  check_rule("complexity", "noUselessConstructor", TS, {
      {"class A { constructor() {} }", 0, 10, 26},
      {"class B extends A { constructor(a, ...b) { super(a, ...b); } }", 0, 20, 60},
      {"class A { constructor(private a: number) {} }"},
      {"class B extends A { constructor(a) { super(a, 1); } }"},
      {"class A { constructor() { f(); } }"},
  });
}

TEST(JsComplexityRules, NoUselessEmptyExport) {
  check_rule("complexity", "noUselessEmptyExport", JS, {
      {"import a from 'a';\nexport {};", 1, 0, 10, "import a from 'a';\n"},
      {"export {};"},
  });
  // `export as namespace` names a global for a module's declarations; it makes no module.
  check_rule("complexity", "noUselessEmptyExport", TS, {{"export as namespace Lib;\nexport {};"}});
  // A declaration file or an ambient module exports every declaration until an export list, an
  // `export *`, or an `export default` of a value says which: until then `export {}` hides the others.
  check_rule("complexity", "noUselessEmptyExport", TS, {
      {"declare module 'm' {\n  type H = 1;\n  export type A = H;\n  export {};\n}"},
      {"declare module 'm' {\n  type H = 1;\n  export { H as A };\n  export {};\n}", 3, 2, 12,
       "declare module 'm' {\n  type H = 1;\n  export { H as A };\n  \n}"},
  });
  for (const char* text : {"type H = 1;\nexport type A = H;\nexport {};\n", "export default interface J {}\ntype H = 1;\nexport {};\n",
                           "import { A } from './a';\ntype H = A;\nexport {};\n", "export import X = N;\ntype H = 1;\nexport {};\n"})
    EXPECT_EQ(zel::diag::fix_js(Language::TypeScript, text, {}, "types.d.ts")->text, text);
  for (const char* text : {"export * from './a';\ntype H = 1;\nexport {};\n", "declare const x: number;\nexport default x;\nexport {};\n"})
    EXPECT_EQ(zel::diag::fix_js(Language::TypeScript, text, {}, "types.d.ts")->text, std::string(text).substr(0, std::strlen(text) - 11) + "\n") << text;
}

TEST(JsComplexityRules, NoUselessFragments) {
  check_rule("complexity", "noUselessFragments", TSX, {
      {"const a = <><Foo /></>;", 0, 10, 22},
      {"const a = <div><>text</></div>;", 0, 15, 24},
      {"const a = <><Foo /><Bar /></>;"},
      {"const a = <Fragment key=\"k\"><Foo /></Fragment>;"},
  });
}

TEST(JsComplexityRules, NoUselessLabel) {
  check_rule("complexity", "noUselessLabel", JS, {
      {"loop: while (a) { break loop; }", 0, 24, 28, "loop: while (a) { break; }"},
      {"outer: while (a) { while (b) { break outer; } }"},
      {"block: { break block; }"},
  });
}

TEST(JsComplexityRules, NoUselessLoneBlockStatements) {
  check_rule("complexity", "noUselessLoneBlockStatements", JS, {
      {"{}", 0, 0, 2, ""},
      {"if (a) { f(); { g(); } }", 0, 14, 22, "if (a) { f();  g();  }"},
      {"f()\n{ g() }\nh()", 1, 0, 7, "f()\n g() \nh()"},
      {"if (a) {}\n{ (b) }", 1, 0, 7, "if (a) {}\n (b) "},
      // Without the braces a statement left open runs on into the next one, and a string first
      // becomes a directive.
      {"f()\n{ (g) }", 1, 0, 7, "f()\n{ (g) }"},
      {"const h = function () {}\n{ [g] }", 1, 0, 7, "const h = function () {}\n{ [g] }"},
      {"{ a = b }\n(c)", 0, 0, 9, "{ a = b }\n(c)"},
      {"f()\n{}\n(c)", 1, 0, 2, "f()\n{}\n(c)"},
      {"{ 'use strict'; }\nx = 1;", 0, 0, 17, "{ 'use strict'; }\nx = 1;"},
      // Comments stay, and a brace alone on its line goes with the line.
      {"f();\n{\n  // keep this note\n  // g();\n}\n", 1, 0, 1, "f();\n  // keep this note\n  // g();\n"},
      {"f();\n{ // a note\n}\n", 1, 0, 1, "f();\n // a note\n"},
      {"f();\n\t{\r\n  g();\n\t}\nh();\n", 1, 1, 2, "f();\n  g();\nh();\n"},
      // A template's placeholders read as blocks.
      {"(function () {\n  {{{ramda}}}\n})()\n", 1, 2, 13, "(function () {\n  {{{ramda}}}\n})()\n"},
      {"const a = 1;\n{{name}}\n", 1, 0, 8, "const a = 1;\n{{name}}\n"},
      {"{ let a = 1; }"},
      {"switch (a) { case 1: { f(); } }"},
  });
}

TEST(JsComplexityRules, NoUselessRename) {
  check_rule("complexity", "noUselessRename", JS, {
      {"import { a as a } from 'a';", 0, 9, 15, "import { a } from 'a';"},
      {"const { b: b = 1 } = o;", 0, 8, 16, "const { b = 1 } = o;"},
      {"export { c as c };", 0, 9, 15},
      {"import { a as b } from 'a'; const { c: d } = o;"},
  });
}

TEST(JsComplexityRules, NoUselessSwitchCase) {
  check_rule("complexity", "noUselessSwitchCase", JS, {
      {"switch (a) { case 1: default: f(); }", 0, 13, 20},
      {"switch (a) { default: case 1: f(); }", 0, 22, 34},
      {"switch (a) { case 1: f(); default: g(); }"},
  });
}

TEST(JsComplexityRules, NoUselessThisAlias) {
  check_rule("complexity", "noUselessThisAlias", JS, {
      {"function f() { const self = this; return () => self.x; }", 0, 21, 32,
       "function f() {  return () => this.x; }"},
      {"function f() { const self = this; return function () { return self.x; }; }"},
      {"function f() { let self = this; self = o; }"},
      // Other scripts share a script's top level, and eval reads names.
      {"const self = this; f(() => self.x);", 0, 6, 17, "const self = this; f(() => self.x);"},
      {"function f() { const self = this; return () => eval('self.x'); }", 0, 21, 32,
       "function f() { const self = this; return () => eval('self.x'); }"},
  });
}

TEST(JsComplexityRules, NoUselessTypeConstraint) {
  check_rule("complexity", "noUselessTypeConstraint", TS, {
      {"function f<T extends any>() {}", 0, 13, 24, "function f<T>() {}"},
      {"interface I<T extends unknown> {}", 0, 14, 29},
      {"function f<T extends string>() {}"},
  });
  // A lone type parameter before an arrow's parameters reads as a JSX tag in TSX.
  check_rule("complexity", "noUselessTypeConstraint", TSX, {
      {"const f = <T extends unknown>(x: T) => x;", 0, 13, 28, "const f = <T,>(x: T) => x;"},
      {"const f = <T extends unknown = string>(x: T) => x;", 0, 13, 28, "const f = <T = string,>(x: T) => x;"},
      {"const f = <T extends any, U>(x: T) => x;", 0, 13, 24, "const f = <T, U>(x: T) => x;"},
      {"function f<T extends any>() {}", 0, 13, 24, "function f<T>() {}"},
  });
}

TEST(JsComplexityRules, NoWith) {
  check_rule("complexity", "noWith", JS, {
      {"with (o) { f(); }", 0, 0, 17},
      {"f(o);"},
  });
}

TEST(JsComplexityRules, UseArrowFunction) {
  check_rule("complexity", "useArrowFunction", TS, {
      {"xs.map(function (a: number): number { return a; });", 0, 7, 49, "xs.map((a: number): number => { return a; });"},
      {"p.then(async function () {});", 0, 7, 27, "p.then(async () => {});"},
      {"setTimeout(function () { f(); }, 1);", 0, 11, 31, "setTimeout(() => { f(); }, 1);"},
      {"new Promise(function (resolve) { resolve(1); });", 0, 12, 46, "new Promise((resolve) => { resolve(1); });"},
      {"const f = function () { return this.x; };"},
      {"const f = function* () {};"},
      {"const f = function g() { return g(); };"},
      {"const C = memo(function C() { return 1; });"},
      {"const f = function () { return () => arguments; };"},
      // A function that leaves for anywhere else may be constructed or have its source read there,
      // maybe in another file; a default export is a hoisted declaration.
      {"const f = function (a: number): number { return a; };", 0, 10, 52,
       "const f = function (a: number): number { return a; };"},
      {"module.exports = function (v) { return v; };", 0, 17, 43, "module.exports = function (v) { return v; };"},
      {"export default function () { return 1; }", 0, 15, 40, "export default function () { return 1; }"},
      {"(function () {})();", 0, 1, 15, "(function () {})();"},
      {"define(function () { return 1; });", 0, 7, 32, "define(function () { return 1; });"},
      {"setTimeout.call(null, function () {});", 0, 22, 36, "setTimeout.call(null, function () {});"},
      // Constructed, or its prototype used: an arrow has neither. Its methods may still be reported.
      {"var P = function () {};\nP.prototype.hi = function () { return 'hi'; };\nnew P().hi();", 1, 17, 45},
      {"const Q = function () {}; const q = new Q();"},
      {"let R; R = function () {}; f(x instanceof R);"},
      {"exports.S = function () {}; new exports.S();"},
      {"const o = new (function () {})();"},
      {"const T = function () {}; class U extends T {}"},
      {"const V = function () {}; util.inherits(W, V);"},
  });
  // Only a JavaScript file that already has an arrow is written for engines that read one: let,
  // const and classes came earlier in some (module syntax does not tell, bundlers take it away).
  check_rule("complexity", "useArrowFunction", JS, {
      {"var ys = xs.map(function (a) { return a; });", 0, 16, 42, "var ys = xs.map(function (a) { return a; });"},
      {"import f from 'f';\nexport default f([1].map(function (a) { return a; }));", 1, 25, 51,
       "import f from 'f';\nexport default f([1].map(function (a) { return a; }));"},
      {"const ys = xs.map(function (a) { return a; });", 0, 18, 44, "const ys = xs.map(function (a) { return a; });"},
      {"const ys = xs.map(function (a) { return a; });\nconst g = () => 1;", 0, 18, 44,
       "const ys = xs.map((a) => { return a; });\nconst g = () => 1;"},
      {"var ys = xs.map(function ({ a }) { return a; }, () => 1);", 0, 16, 46,
       "var ys = xs.map(({ a }) => { return a; }, () => 1);"},
      // A sloppy function may name a parameter twice, an arrow may not: it has no arrow form.
      {"var g = () => 1;\nxs.map(function (_, _) { return 1; });"},
      // The source of the function around it may be sent elsewhere by the callee (a page, a worker).
      {"var g = () => 1;\npage.evaluate(function () { xs.forEach(function (x) { f(x); }); });", 1, 14, 65,
       "var g = () => 1;\npage.evaluate(function () { xs.forEach(function (x) { f(x); }); });"},
      {"var g = () => 1;\nfunction h() { xs.forEach(function (x) { f(x); }); }\nrun(h);", 1, 26, 48,
       "var g = () => 1;\nfunction h() { xs.forEach(function (x) { f(x); }); }\nrun(h);"},
      {"var g = () => 1;\nfunction h() { xs.forEach(function (x) { f(x); }); }\nh();", 1, 26, 48,
       "var g = () => 1;\nfunction h() { xs.forEach((x) => { f(x); }); }\nh();"},
  });
  check_rule("complexity", "useArrowFunction", TSX, {
      {"xs.map(function <T>(x: T) { return x; });", 0, 7, 39, "xs.map(<T,>(x: T) => { return x; });"},
      {"xs.map(function <T, U>(x: T) { return x; });", 0, 7, 42, "xs.map(<T, U>(x: T) => { return x; });"},
  });
}

TEST(JsComplexityRules, UseFlatMap) {
  check_rule("complexity", "useFlatMap", JS, {
      {"[1, 2].map((x) => [x]).flat();", 0, 0, 29, "[1, 2].flatMap((x) => [x]);"},
      {"Object.keys(o).filter(g).map(f).flat(1);", 0, 0, 39, "Object.keys(o).filter(g).flatMap(f);"},
      {"const xs = Array.from(s); xs.map(f).flat();", 0, 26, 42, "const xs = Array.from(s); xs.flatMap(f);"},
      // Anything else may be a collection with map and flat methods of its own.
      {"xs.map((x) => [x]).flat();", 0, 0, 25, "xs.map((x) => [x]).flat();"},
      {"let xs = []; xs.map(f).flat();", 0, 13, 29, "let xs = []; xs.map(f).flat();"},
      {"xs.map(f).flat(2);"},
      {"xs.filter(f).flat();"},
  });
}

TEST(JsComplexityRules, UseLiteralKeys) {
  check_rule("complexity", "useLiteralKeys", JS, {
      {"a['b'] = 1;", 0, 2, 5},
      {"const o = { ['b']: 1 };", 0, 12, 17},
      {"a['b-c'] = 1; a[b] = 1;"},
  });
}

TEST(JsComplexityRules, UseOptionalChain) {
  check_rule("complexity", "useOptionalChain", JS, {
      {"a && a.b;", 0, 0, 8},
      {"a && a.b && a.b.c();", 0, 0, 19},
      {"a && b.c;"},
      {"a && ab.c;"},
  });
}

TEST(JsComplexityRules, UseRegexLiterals) {
  check_rule("complexity", "useRegexLiterals", JS, {
      {"new RegExp('abc', 'g');", 0, 0, 22, "/abc/g;"},
      {"RegExp('a/b');", 0, 0, 13, "/a\\/b/;"},
      {"new RegExp('');", 0, 0, 14, "/(?:)/;"},
      // A constructor that throws would become a file that does not load.
      {"new RegExp('*');", 0, 0, 15, "new RegExp('*');"},
      {"new RegExp('(');", 0, 0, 15, "new RegExp('(');"},
      {"new RegExp('a', 'gg');", 0, 0, 21, "new RegExp('a', 'gg');"},
      // Newer syntax that an engine may not read, and errors the code is ready to catch.
      {"new RegExp('[a]', 'v');", 0, 0, 22, "new RegExp('[a]', 'v');"},
      {"new RegExp('(?<=a)b');", 0, 0, 21, "new RegExp('(?<=a)b');"},
      {"try { new RegExp('a'); } catch {}", 0, 6, 21, "try { new RegExp('a'); } catch {}"},
      {"try { f(() => new RegExp('a')); } catch {}", 0, 14, 29, "try { f(() => /a/); } catch {}"},
      {"new RegExp(pattern);"},
      {"new RegExp('a', flags);"},
      // The u and y flags are ES2015: only where the file's own literals already carry the flag.
      {"var r = new RegExp('a', 'u');", 0, 8, 28, "var r = new RegExp('a', 'u');"},
      {"var r = RegExp('a', 'gy');", 0, 8, 25, "var r = RegExp('a', 'gy');"},
      {"const r = new RegExp('a', 'u');", 0, 10, 30, "const r = new RegExp('a', 'u');"},
      {"const r = new RegExp('a', 'u');\nconst s = /b/u;", 0, 10, 30, "const r = /a/u;\nconst s = /b/u;"},
      {"const r = new RegExp('a', 'y');\nconst s = /b/u;", 0, 10, 30, "const r = new RegExp('a', 'y');\nconst s = /b/u;"},
  });
  // TypeScript refuses those flags in a literal below the ES2015 target, which the file does not show.
  check_rule("complexity", "useRegexLiterals", TS, {
      {"const r = new RegExp('a', 'u');", 0, 10, 30, "const r = new RegExp('a', 'u');"},
      {"const r = new RegExp('a', 'g');", 0, 10, 30, "const r = /a/g;"},
  });
}

TEST(JsComplexityRules, UseSimpleNumberKeys) {
  check_rule("complexity", "useSimpleNumberKeys", JS, {
      {"const o = { 0x1: 1 };", 0, 12, 15, "const o = { 1: 1 };"},
      {"const o = { 1e3: 1, .5: 2 };", 0, 12, 15, "const o = { 1000: 1, 0.5: 2 };"},
      {"const o = { 1: 1, 2.5: 2 };"},
  });
}

}  // namespace
}  // namespace zel::diag::js::testing
