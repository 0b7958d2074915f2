// Fix on save applies every safe fix each time a file is saved, so a safe fix must never change
// what the program does. Each case is a small program of one or more files, run before and after
// fix_lints is applied to every file: with node (a TypeScript file transpiled alone), compiled by
// tsc as one program and its emit run, with python3 or sh, built with rustc, rustc --test and a
// feature, or with cc or c++; its output (the compiler's errors included) and exit status must
// stay the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/process.h"
#include "zel/json.h"
#include "zel/syntax/document.h"

namespace zel::diag {
namespace {

namespace fs = std::filesystem;
using test::on_path;

enum class Runner { Node, Tsc, Python, Rust, Shell, C, Cpp };

struct File {
  const char* name;  // its extension picks the language and, for JavaScript, script or module
  const char* text;
  bool fixed;        // whether fix_lints changes it (false: only unsafe fixes apply, or none)
};

struct Case {
  const char* name;
  Runner run;
  const char* entry;  // the file run; none for tsc: the compiler's errors alone are compared
  std::vector<File> files;
};

// One file run alone: node for JavaScript and TypeScript, python3 for Python.
struct Row {
  const char* file;
  const char* program;  // prints what it computes
  bool fixed;
};

const char* runner_name(Runner r) {
  switch (r) {
    case Runner::Node: return "node";
    case Runner::Tsc: return "tsc";
    case Runner::Python: return "python";
    case Runner::Rust: return "rust";
    case Runner::Shell: return "sh";
    case Runner::C: return "c";
    case Runner::Cpp: return "cpp";
  }
  return "";
}

class FixBehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zelvora-fixrun-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  struct Run {
    std::string out, err;
    std::uint64_t status = 0;
  };

  // Runs every case in one call of the runner, which runs them side by side.
  std::vector<Run> run_all(const json::Array& jobs) {
    std::ofstream(dir_ / "jobs.json", std::ios::binary) << json::write_compact(json::Value(jobs));
    std::vector<std::string> args{zel::test::source_dir() + "/zel-diag/tests/tools/run_programs.mjs",
                                  zel::test::source_dir() + "/third_party/node_modules/typescript",
                                  (dir_ / "jobs.json").string()};
    const auto out = run_process({"node", args, std::nullopt, dir_.string(), {}});
    std::vector<Run> runs;
    if (!out) return runs;
    const auto doc = json::parse_text(out->out);
    if (!doc || !doc->is_array()) {
      ADD_FAILURE() << "the runner gave no results: " << out->err;
      return runs;
    }
    for (const auto& r : doc->as_array()) {
      Run run;
      if (const auto* v = r.get("out"); v && v->is_string()) run.out = v->as_string();
      if (const auto* v = r.get("err"); v && v->is_string()) run.err = v->as_string();
      run.status = json_uint(r.get("status")).value_or(255);
      runs.push_back(std::move(run));
    }
    return runs;
  }

  json::Object job(const fs::path& dir, const Case& c) {
    json::Object j;
    j.set("dir", dir.string());
    j.set("run", runner_name(c.run));
    if (c.entry) j.set("entry", c.entry);
    return j;
  }

  void check(const std::vector<Case>& cases) {
    json::Array jobs;
    std::vector<std::string> traces;
    for (const char* side : {"before", "after"}) {
      for (const Case& c : cases) {
        const fs::path dir = dir_ / side / c.name;
        fs::create_directories(dir);
        std::string trace = std::string(c.name) + ":";
        for (const File& f : c.files) {
          std::string text = f.text;
          const bool after = std::string_view(side) == "after";
          if (after && has_lint_fixes(syntax::language_of_path(f.name))) {
            const auto fixed = fix_document(syntax::language_of_path(f.name), f.text, {}, f.name);
            EXPECT_TRUE(fixed) << f.name;
            if (fixed) text = fixed->text;
            EXPECT_EQ(text != f.text, f.fixed) << c.name << "/" << f.name << " after the fixes:\n" << text;
            trace += std::string("\n--- ") + f.name + " before:\n" + f.text + "--- after the fixes:\n" + text;
          }
          std::ofstream(dir / f.name, std::ios::binary) << text;
        }
        if (std::string_view(side) == "after") traces.push_back(trace);
        jobs.push_back(job(dir, c));
      }
    }
    const std::vector<Run> runs = run_all(jobs);
    ASSERT_EQ(runs.size(), 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Run& before = runs[i];
      const Run& after = runs[cases.size() + i];
      SCOPED_TRACE(traces[i]);
      EXPECT_EQ(before.status, 0u) << "the program itself fails:\n" << before.out << before.err;
      EXPECT_EQ(before.out, after.out) << "standard error after:\n" << after.err;
      EXPECT_EQ(before.status, after.status) << "standard error after:\n" << after.err;
    }
  }

  void check(const std::vector<Row>& rows) {
    std::vector<Case> cases;
    for (const Row& r : rows)
      cases.push_back({r.file, std::string_view(r.file).ends_with(".py") ? Runner::Python : Runner::Node, r.file,
                       {{r.file, r.program, r.fixed}}});
    check(cases);
  }

  fs::path dir_;
};

TEST_F(FixBehaviour, JavaScriptAndTypeScriptSafeFixes) {
  // The build needs node, so it is there wherever these tests are built.
  ASSERT_TRUE(on_path("node")) << "node is needed to run the programs";
  ASSERT_TRUE(fs::exists(zel::test::source_dir() + "/third_party/node_modules/typescript"))
      << "the pinned typescript package (scripts/setup.sh) is needed to run TypeScript";
  check({
      // A script is strict only through its directive: node runs .cjs, and .js without import or
      // export, as a script.
      {"strict.cjs", "'use strict';\ntry { x = 1; console.log('global made'); } catch (e) { console.log(e.name); }\n",
       false},
      {"strict.js", "'use strict';\ntry { x = 1; console.log('global made'); } catch (e) { console.log(e.name); }\n",
       false},
      {"strict.cts", "'use strict';\ntry { eval('y = 1'); console.log('global made'); } catch (e) { console.log(e.name); }\n",
       false},
      {"strict.mjs", "'use strict';\nconsole.log(typeof this);\n", true},
      // A function's directive is part of the source it reads back as.
      {"nested.js",
       "'use strict';\nfunction f() {\n  'use strict';\n  return this;\n}\n"
       "console.log(f(), new Function('return (' + f + ')()')());\n",
       false},
      {"class.js", "class A { m() { 'use strict'; return this; } }\nconsole.log(A.prototype.m.call(undefined));\n", false},
      // The Number namespace: isNaN and isFinite convert their argument, the others are the same functions.
      {"number.js",
       "console.log(isNaN('abc'), isFinite('1'), parseInt('12px'), parseFloat('1.5e1x'), NaN, -Infinity, Infinity);\n"
       "const o = { Infinity };\nconsole.log(o.Infinity);\n"
       "function local(Number) { return parseInt('7'); }\nconsole.log(local({}));\n",
       true},
      // Arrow functions have no prototype and cannot be constructed.
      {"proto.js",
       "var P = function () {};\nP.prototype.hi = function () { return 'hi'; };\nconsole.log(new P().hi());\n"
       "const doubled = [1, 2].map(function (x) { return x * 2; });\nconsole.log(doubled.join());\n"
       "var Q = function () {};\nconsole.log(new Q() instanceof Q);\nconst half = (x) => x / 2;\n",
       true},
      // A file without arrow functions may be written for engines that read none, let and const
      // notwithstanding.
      {"es5.js",
       "var xs = [1, 2].map(function (x) { return x * 2; });\nsetTimeout(function () { console.log(xs.join()); }, 0);\n"
       "const ys = xs.map(function (x) { return x + 1; });\n",
       false},
      // Code whose source the callee takes (to run it in another engine) keeps its text.
      {"source.js",
       "const run = (f) => console.log(new Function(`return (${f})()`)());\n"
       "run(function () { return [1, 2].map(function (x) { return x * 3; }).join(); });\n",
       false},
      {"this.js",
       "const o = { v: 1, f: function () { return this.v; }, g: function () { return arguments.length; } };\n"
       "console.log(o.f(), o.g(1, 2));\n",
       false},
      // Fixes that are not applied on save: optional chains, templates, exponentiation, let/const
      // for var, literal keys.
      {"chain.js", "const o = { a: { b: 0 } };\nconst n = null;\nconsole.log(o && o.a && o.a.b, n && n.a);\n", false},
      {"template.js", "const a = 1;\nconsole.log('x' + a + 'y', 1 + 2 + 'z', '' + {});\n", false},
      {"pow.js", "console.log(Math.pow(2, 10), Math.pow(-2, 2), Math.pow(2, -1));\n", false},
      {"var.js", "var fs = [];\nfor (var j = 0; j < 2; j++) fs.push(() => j);\nconsole.log(fs.map((f) => f()).join());\n",
       false},
      {"keys.js", "const o = { ['a']: 1 };\no['c'] = 3;\nconsole.log(JSON.stringify(o), o['a']);\n", false},
      // let to const where nothing assigns again; the top level of a CommonJS file is its own.
      {"const.cjs",
       "let a = 1;\nlet b = [];\nfor (let i = 0; i < 2; i++) b.push(() => i);\nlet c;\nc = 3;\n"
       "console.log(a, b.map((f) => f()).join(), c);\n",
       true},
      {"cast.js", "const x = 'a';\nif (!!x) console.log('t');\nconsole.log(!!x ? 1 : 2, Boolean(x) ? 3 : 4, !!!x);\n", true},
      {"regex.js",
       "console.log(/a   b/.test('a   b'), new RegExp('a+b', 'g').test('aab'), RegExp('x\\\\d').source);\n"
       "console.log('👍'.replace(/[👍]/g, 'x').length);\n",
       true},
      {"edges.js",
       "let x = 1;\n{ let x = 2; console.log(x); }\n{ function g() { return 3; } }\nconsole.log(x, typeof g);\n"
       "console.log(new RegExp('a/b').test('a/b'), new RegExp('\\\\n').test('\\n'), RegExp('[/]').test('/'));\n"
       "console.log(/[  ]x/.test('{x'), /a  b/.test('a  b'), /^(?:  )+$/.test('    '));\n"
       "const k = { 1_000: 'a', .5: 'b', 0.1e1: 'c', 0xF: 'd' };\nconsole.log(JSON.stringify(k));\n"
       "let y = 0;\nfor (;;) { if (++y > 2) break; }\nconsole.log(y);\n",
       true},
      {"labels.js",
       "let s = 0;\nloop: for (let i = 0; i < 3; i++) { s += i; break loop; }\nunused: { s += 10; }\n"
       "{ var v = 1; s += v; }\nlet k = 0;\nfor (; k < 3;) k++;\nconsole.log(s, k);\n",
       true},
      {"rename.js",
       "const { a: a, b: c } = { a: 1, b: 2 };\nclass K {\n  constructor() { this.v = 5; }\n"
       "  get() { const self = this; return [1].map(() => self.v); }\n}\nconsole.log(a, c, new K().get());\n",
       true},
      {"misc.js",
       "const o = { 0x10: 'a', 1e2: 'b', 0b11: 'c' };\n"
       "console.log(JSON.stringify(o), [1, 2].map((x) => [x, [x]]).flat().length, 0 === -0, -0 < 0);\n",
       true},
      {"empty.mjs", "export const a = 1;\nexport {};\nconsole.log(a);\n", true},
      // A link's rel decides what the opened page may reach.
      {"link.jsx",
       "const React = { createElement: (t, p) => JSON.stringify(p) };\n"
       "console.log(<a href=\"https://example.com\" target=\"_blank\">x</a>);\n",
       false},
      // Types go away; enums, namespaces and their values stay.
      {"types.ts",
       "enum Color { Red, Green = 5, Blue }\nconst enum Dir { Up = 1, Down }\nmodule Ns { export const v = 3; }\n"
       "const n: number = 4;\nconst arr = <const>[1, 2];\nlet lit: 'a' = 'a';\ninterface Fn { (x: number): number }\n"
       "type Fn2 = { (x: number): string };\ninterface Empty {}\nconst double: Fn = (x) => x * 2;\nconst s: String = 's';\n"
       "function id<T extends unknown>(x: T): T { return x; }\nconst maybe: { v?: number } = { v: 1 };\nconst e: Empty = {};\n"
       "console.log(Color.Blue, Color[5], Dir.Down, Ns.v, n, arr.length, lit, double(4), s, id(7), maybe!!.v, "
       "JSON.stringify(e));\n",
       true},
      // Type-only names in braces are a form the compiler must read: this file shows it does.
      {"imports.ts",
       "import { EventEmitter } from 'node:events';\nimport * as path from 'node:path';\nimport { type Server } from 'node:net';\n"
       "import { Stats, statSync } from 'node:fs';\nlet st: Stats | undefined;\nconst exists = typeof statSync;\ninterface Shape { a: number }\n"
       "const v: Shape = { a: 1 };\nlet e: EventEmitter | undefined;\nlet srv: Server | undefined;\nexport { Shape, v };\n"
       "console.log(typeof e, v.a, path.sep, typeof st, exists, typeof srv);\n",
       true},
  });
}

// The safe fixes of TypeScript's own syntax compile to the same program and emit the same values.
TEST_F(FixBehaviour, TypeScriptSafeFixesCompileAsBefore) {
  check(std::vector<Case>{
      {"typescript", Runner::Tsc, "main.ts",
       {{"shapes.ts",
         "export interface Shape { a: number }\nexport class Point { x = 1; }\nexport const origin = 0;\nexport type Size = number;\n",
         false},
        {"main.ts",
         "import { Shape, Point, origin } from './shapes';\nimport { type Size } from './shapes';\nenum Color { Red, Green = 5, Blue }\n"
         "const enum Dir { Up = 1, Down }\nmodule Ns { export const v = 3; }\nlet count: number = 0;\ncount += 1;\n"
         "class Box { size: number = 2; label: string = 'b'; }\nfunction pad(s: string, width: number = 2) { return s.padStart(width); }\n"
         "let lit: 'a' = 'a';\nconst one = 1 as 1;\nconst two = <2>2;\ninterface Fn { (x: number): number }\n"
         "type Fn2 = { (x: number): string };\ninterface Empty {}\nconst double: Fn = (x) => x * 2;\n"
         "const str: Fn2 = (x) => String(x);\nconst e: Empty = {};\nfunction id<T extends unknown>(x: T): T { return x; }\n"
         "const maybe: { v?: number } = { v: 1 };\nconst sh: Shape = { a: origin };\nlet pt: Point | undefined;\n"
         "interface Local { b: number }\nconst loc: Local = { b: 2 };\nexport { Local, loc };\n"
         "console.log(Color.Blue, Color[5], Dir.Down, Ns.v, count, new Box().size, new Box().label, pad('x'), lit, one, two);\n"
         "const size: Size = 1;\nconsole.log(double(4), str(1), JSON.stringify(e), id(7), maybe!!.v, sh.a, typeof pt, loc.b, 0 === -0, size);\n",
         true}}},
  });
}

// Whether a function is constructed, or its source read back, is decided where it is used, which
// may be another file; an arrow cannot be constructed and reads back as another text.
TEST_F(FixBehaviour, FunctionsOtherCodeConstructsOrReadsBackStayFunctions) {
  check(std::vector<Case>{
      {"constructed", Runner::Node, "main.js",
       {{"m.js", "module.exports = function (v) { return { v: v }; };\n", false},
        {"maybe.js",
         "var Maybe = {};\nvar Just = Maybe.Just = function (value) { return { value: value }; };\n"
         "module.exports = Maybe;\n",
         false},
        {"main.js", "const M = require('./m');\nconst Maybe = require('./maybe');\nconsole.log(new M(1).v, new Maybe.Just(2).value);\n",
         false}}},
      {"source", Runner::Node, "main.js",
       {{"main.js",
         "const head = (fn) => fn.toString().split('{')[0].trim();\n"
         "console.log(head(function (a, b) { return a + b; }));\n"
         "console.log([1, 2].map(function (x) { return x * 2; }).join());\n",
         true}}},
      // A default-exported function is a hoisted declaration: a module that imports it back can call
      // it before this module's body runs.
      {"cycle", Runner::Node, "a.mjs",
       {{"a.mjs", "import { b } from './b.mjs';\nexport default function () { return 'a'; }\nconsole.log(b);\n", false},
        {"b.mjs", "import a from './a.mjs';\nexport const b = a();\n", false}}},
      // In TSX a lone type parameter before an arrow's parameters reads as a JSX tag.
      {"tsx", Runner::Tsc, "main.tsx",
       {{"main.tsx",
         "const id = <T extends unknown>(x: T) => x;\nconst twice = <T extends unknown,>(x: T) => [x, x];\n"
         "const all = [1].map(function <T>(x: T) { return [x]; });\n"
         "const React = { createElement: (tag: string, props: unknown, ...children: unknown[]) => tag + children.join() };\n"
         "console.log(id(3), twice(1).length, all.length, <b>{id('x')}</b>);\n",
         true}}},
  });
}

// An interface can be merged with another declaration of its name, in this file or, when it is
// exported or global, in any other; a type alias cannot.
TEST_F(FixBehaviour, InterfacesOtherDeclarationsMergeWithStayInterfaces) {
  check(std::vector<Case>{
      {"merged", Runner::Tsc, "main.ts",
       {{"main.ts",
         "interface Box {}\ninterface Box { size: number }\ninterface Call { (x: number): number }\n"
         "interface Call { (x: string): string }\nconst b: Box = { size: 2 };\nconst c: Call = ((x: any) => x) as Call;\n"
         "console.log(b.size, c(1), c('s'));\n",
         false}}},
      {"global", Runner::Tsc, "main.ts",
       {{"main.ts",
         "declare global { interface Window {} interface HTMLElement {} }\nexport {};\n"
         "console.log(typeof globalThis);\n",
         false}}},
      {"default", Runner::Tsc, "main.ts",
       {{"main.ts", "export default interface J {}\nconst j: J = {};\nconsole.log(JSON.stringify(j));\n", false}}},
      {"augmented", Runner::Tsc, "main.ts",
       {{"kinds.ts",
         "export interface URItoKind<A> {}\nexport type URIS = keyof URItoKind<any>;\n"
         "export interface Handler { (x: number): string }\n"
         "export function kindOf<U extends URIS>(u: U): U { return u; }\n",
         false},
        {"main.ts",
         "import { type URIS, kindOf, type Handler } from './kinds';\n"
         "declare module './kinds' {\n  interface URItoKind<A> { readonly Box: A }\n"
         "  interface Handler { (x: string): string }\n}\n"
         "const u: URIS = 'Box';\nconst h: Handler = ((x: any) => String(x)) as Handler;\n"
         "console.log(kindOf(u), h(1), h('s'));\n",
         false}}},
      // Files without import or export share one global scope.
      {"scripts", Runner::Tsc, "b.ts",
       {{"a.ts", "interface Settings {}\ninterface Format { (v: number): string }\n", false},
        {"b.ts",
         "interface Settings { depth: number }\ninterface Format { (v: string): string }\n"
         "const s: Settings = { depth: 1 };\nconst f: Format = ((v: any) => `${v}`) as Format;\n"
         "console.log(s.depth, f(2), f('x'));\n",
         false}}},
      {"local", Runner::Tsc, "main.ts",
       {{"main.ts",
         "interface Empty {}\ninterface Fn { (x: number): number }\nexport {};\n"
         "function inner() { interface Pair {} const p: Pair = {}; return p; }\n"
         "const e: Empty = {};\nconst double: Fn = (x) => x * 2;\nconsole.log(JSON.stringify(e), double(2), inner());\n",
         true}}},
  });
}

// What other files may do with a declaration: assign an exported or global variable, load a
// module for what it does when loaded, read an enum that exists only as a declaration.
TEST_F(FixBehaviour, DeclarationsOtherFilesUseKeepTheirMeaning) {
  check(std::vector<Case>{
      {"global-let", Runner::Tsc, nullptr,
       {{"a.ts", "let counter = 0;\nnamespace Conf { export let level = 1; }\n", false},
        {"b.ts", "counter = 5;\nConf.level = 3;\nconsole.log(counter, Conf.level);\n", false}}},
      {"declared-enum", Runner::Tsc, "main.ts",
       {{"colors.d.ts", "declare const enum Color { Red = 1 }\n", false},
        {"main.ts", "console.log(Color.Red);\n", false}}},
      {"enum-module", Runner::Tsc, "main.ts",
       {{"consts.ts", "export const enum Flag { On = 1 }\nconsole.log('consts loaded');\n", false},
        {"main.ts", "import { Flag } from './consts';\nconst enum Local { A = 2 }\nconsole.log(Flag.On, Local.A);\n", true}}},
      // A declaration file or an ambient module exports every declaration until an export list,
      // `export {}` included, says which it exports.
      {"declaration-exports", Runner::Tsc, nullptr,
       {{"a.d.ts", "type Helper = 1;\nexport type A = Helper;\nexport {};\n", false},
        {"b.d.ts", "type Helper = 2;\nexport type B = Helper;\nexport {};\n", false},
        {"c.d.ts", "type Helper = 3;\nexport type C = Helper;\nexport { Helper as H3 };\nexport {};\n", true},
        {"ambient.ts",
         "declare module 'v1' {\n  type Inner = 1;\n  export type D = Inner;\n  export {};\n}\n"
         "declare module 'v2' {\n  type Inner = 2;\n  export type E = Inner;\n  export {};\n}\n",
         false},
        {"main.ts",
         "export * from './a';\nexport * from './b';\nexport * from './c';\nexport * from 'v1';\nexport * from 'v2';\n"
         "import type { A } from './a';\nexport const a: A = 1;\n",
         false}}},
      // Narrowing a parameter's type breaks the callers that pass the wider one.
      {"banned", Runner::Tsc, "main.ts",
       {{"show.ts", "export function show(s: String, n: Number) { return s.length + n.valueOf(); }\n", false},
        {"main.ts", "import { show } from './show';\nconsole.log(show(new String('abc'), new Number(1)));\n", false}}},
      {"non-null", Runner::Tsc, "main.ts",
       {{"main.ts",
         "function f(o?: { v: string }) { const s: string = o!?.v; return s; }\n"
         "function g(o?: { v: string }) { return o!!.v; }\nconsole.log(f({ v: 'x' }), g({ v: 'y' }));\n",
         true}}},
  });
}

// The file does not show the project's compiler settings, which decide what some forms emit or
// whether they compile.
TEST_F(FixBehaviour, CompilerSettingsTheFileDoesNotShowKeepTheirMeaning) {
  check(std::vector<Case>{
      {"metadata", Runner::Tsc, "main.ts",
       {{"tsconfig.json", R"({"compilerOptions": {"experimentalDecorators": true, "emitDecoratorMetadata": true}})", false},
        {"dep.ts", "export class Dep { name = 'dep'; }\n", false},
        {"main.ts",
         "import { Dep } from './dep';\nconst seen: string[] = [];\n"
         "(Reflect as any).metadata = (key: string, value: any) => (target: any, prop?: any) => {\n"
         "  if (key === 'design:paramtypes') seen.push(value.map((v: any) => v.name).join());\n"
         "  if (key === 'design:type') seen.push(prop + ':' + value.name);\n};\n"
         "function Injectable(): ClassDecorator { return () => {}; }\n"
         "function Prop(): PropertyDecorator { return () => {}; }\n"
         "@Injectable()\nclass Service {\n  @Prop() count: number = 0;\n  @Prop() label: 'a' = 'a';\n"
         "  constructor(readonly dep: Dep) {}\n}\n"
         "console.log(seen.join(' '), new Service({ name: 'x' } as Dep).count);\n",
         false}}},
      // With verbatimModuleSyntax an import kept for its types still loads its module; `import type` does not.
      {"verbatim", Runner::Tsc, "main.ts",
       {{"tsconfig.json",
         R"({"compilerOptions": {"verbatimModuleSyntax": true, "module": "nodenext", "moduleResolution": "nodenext"}})",
         false},
        {"package.json", R"({"type": "module"})", false},
        {"side.ts", "export class Registry {}\nconsole.log('side loaded');\n", false},
        {"main.ts", "import { Registry } from './side.js';\nlet r: Registry | undefined;\nconsole.log(typeof r);\n", false}}},
      {"es5-lib", Runner::Tsc, "main.ts",
       {{"tsconfig.json", R"({"compilerOptions": {"lib": ["es5", "dom"]}})", false},
        {"main.ts", "console.log(parseInt('12'), parseFloat('1.5'), NaN, -Infinity);\n", true}}},
      // Below the ES2015 target a literal with the u or y flag does not compile; the constructor does.
      {"es5-target", Runner::Tsc, "main.ts",
       {{"tsconfig.json", R"({"compilerOptions": {"target": "es5", "lib": ["es2015", "dom"]}})", false},
        {"main.ts",
         "const sticky = new RegExp('a', 'y');\nconst wide = new RegExp('\\\\u{1F600}', 'u');\nconst plain = new RegExp('a+', 'g');\n"
         "console.log(sticky.sticky, wide.unicode, [1].map(function (x) { return x; }).length, plain.test('aa'));\nexport {};\n",
         true}}},
      {"loose-null", Runner::Tsc, "main.ts",
       {{"tsconfig.json", R"({"compilerOptions": {"strict": false, "noImplicitAny": true}})", false},
        {"main.ts", "let n: null = null;\nfunction g() { return n; }\nconsole.log(g());\nexport {};\n", true}}},
      // A condition that is a function or a promise itself is an error to tsc; under !! it is not.
      {"truthy", Runner::Tsc, "main.ts",
       {{"main.ts",
         "function f() { return 1; }\nconst p = Promise.resolve(1);\nconst n = 2;\n"
         "if (!!f) console.log('f');\nif (!!p) console.log('p');\nif (Boolean(f)) console.log('b');\n"
         "if (!!(n > 1)) console.log('n');\nconsole.log(!!f ? 1 : 2);\nexport {};\n",
         true}}},
  });
}

TEST_F(FixBehaviour, RegexConstructorsThatThrowStayConstructors) {
  check({
      {"regex-throws.js",
       "function tryRe(make) { try { return String(make()); } catch (e) { return e.name; } }\n"
       "console.log(tryRe(() => new RegExp('*')), tryRe(() => new RegExp('(')), tryRe(() => new RegExp('a', 'gg')));\n"
       "console.log(tryRe(() => new RegExp('a{2,1}')), tryRe(() => new RegExp('\\\\')), tryRe(() => RegExp(')')));\n"
       "let hasV = true;\ntry { new RegExp('[a]', 'v'); } catch { hasV = false; }\n"
       "let lookbehind = true;\ntry { new RegExp('(?<=a)b'); } catch { lookbehind = false; }\n"
       "console.log(hasV, lookbehind, new RegExp('a+', 'g').test('aa'), new RegExp('a\xE2\x80\xA8" "b').source.length);\n",
       true},
      {"regex-source.js",
       "const word = /a   b/;\nconst joined = new RegExp(word.source + '+');\n"
       "console.log(word.source, joined.test('a   bbb'), /x   y/.test('x   y'), 'a   b'.replace(/a   b/, 'c'));\n",
       true},
  });
}

// Code that reaches a variable by name at run time: direct eval.
TEST_F(FixBehaviour, EvalSeesTheVariablesItAssigns) {
  check({
      {"eval.js",
       "let a = 1;\neval('a = 2');\nfunction f() { let b = 1; (0, eval)('1'); return [1].map(() => eval('b = 3')); }\n"
       "function g() { const self = this; return [1].map(() => eval('self.v')); }\n"
       "function h() { let d = 6; return d; }\nconsole.log(a, f(), g.call({ v: 5 }), h());\n",
       true},
  });
}

// Removing a block's braces joins what is around it: a line that a parenthesis begins continues the
// line before it, and a directive at the top makes the script strict.
TEST_F(FixBehaviour, BlocksWhoseBracesSeparateStatementsKeepThem) {
  check({
      {"blocks-strict.cjs", "{ 'use strict'; }\nx = 1;\nconsole.log(x);\n", false},
      {"blocks-asi.cjs",
       "const log = (v) => console.log('log', v)\nlet n = 5\nlog\n{ (n) }\nlet m = n\n{ m = n }\n"
       "(function () { console.log('iife') })()\n{ n++ }\nconsole.log(n, m)\n",
       true},
  });
}

// Other receivers than arrays have map and flat methods of their own.
TEST_F(FixBehaviour, FlatMapOnlyOnArrays) {
  check({
      {"flat.js",
       "class Tree {\n  constructor(v) { this.v = v; }\n  map(f) { return new Tree(f(this.v)); }\n"
       "  flat() { return this.v; }\n}\nconsole.log(new Tree(2).map((x) => [x]).flat());\n"
       "console.log([1, 2].map((x) => [x, x]).flat().length, Object.keys({ a: 1 }).map((k) => [k]).flat());\n",
       true},
  });
}

// A fix that only unused code would need is checked against the builds that use more of the file:
// the test build and a feature.
TEST_F(FixBehaviour, RustcFixesKeepTestAndFeatureBuilds) {
  if (!on_path("rustc")) GTEST_SKIP() << "rustc not installed";
  check(std::vector<Case>{
      {"rust", Runner::Rust, "main.rs",
       {{"main.rs",
         "use std::collections::HashMap;\n\nfn main() {\n    let y = 2;\n    #[cfg(test)]\n    println!(\"{}\", y);\n"
         "    let z = 3;\n    #[cfg(feature = \"extra\")]\n    {\n        println!(\"{}\", z);\n    }\n"
         "    let mut v: Vec<u8> = Vec::new();\n    #[cfg(feature = \"extra\")]\n    v.push(1);\n    let mut w = 1;\n    println!(\"{} {}\", v.len(), w);\n}\n\n"
         "#[cfg(test)]\nmod tests {\n    use super::*;\n\n    #[test]\n    fn map() {\n"
         "        let m: HashMap<u8, u8> = HashMap::new();\n        assert!(m.is_empty());\n    }\n}\n",
         true}}},
      // A name is changed at each use the build sees; tests and features may use it too. The
      // other fixes here change the text alone.
      {"rust-names", Runner::Rust, "main.rs",
       {{"main.rs",
         "static counter: i32 = 2;\nstatic total: i32 = 3;\nstatic other: i32 = 4;\n\nstruct Pair {\n    x: i32,\n}\n\n"
         "fn main() {\n    let p = Pair { x: 1 + other };\n    let Pair { x: x } = p;\n    let mut n = 0;\n"
         "    while true {\n        n += 1;\n        if n > 2 {\n            break;\n        }\n    }\n"
         "    if (x > 1) {\n        println!(\"{} {} {} {}\", counter, total, x, n);\n    }\n}\n\n"
         "#[cfg(test)]\nmod tests {\n    #[test]\n    fn reads() {\n        assert_eq!(super::counter, 2);\n    }\n}\n\n"
         "#[cfg(feature = \"extra\")]\npub fn extra() -> i32 {\n    total\n}\n",
         true}}},
  });
}

// The external tools' fixes that a save applies, and those it must not: quoting a variable stops
// the splitting the script relies on, a format specifier prints another value. (go vet's fixes
// are read from captured output: the go release here offers none for the cases they cover.)
TEST_F(FixBehaviour, ToolFixesKeepWhatTheProgramDoes) {
  std::vector<Case> cases;
  if (on_path("shellcheck") && on_path("sh"))
    cases.push_back({"shell", Runner::Shell, "main.sh",
                     {{"main.sh",
                       "#!/bin/sh\nflags=\"-n  x\"\nset -- \"a  *\"\necho $flags $1\nnow=`echo b c`\ncd /nonexistent 2>/dev/null\n"
                       "echo \"$now\" `printf '%s' d`\n",
                       true}}});
  if (on_path("clang") && on_path("cc")) {
    cases.push_back({"c", Runner::C, "main.c",
                     {{"main.c",
                       "int printf(const char *, ...);\n#if 1\nint main(void) { long l = 1L << 40; printf(\"%d\\n\", l); return 0; }\n"
                       "#endif ONE\n",
                       true}}});
    // The warnings a file turns on itself, whose fix-its only add braces or take away what does nothing.
    cases.push_back({"c-pragmas", Runner::C, "main.c",
                     {{"main.c",
                       "#pragma clang diagnostic warning \"-Wmissing-braces\"\n#pragma clang diagnostic warning \"-Wextra-semi-stmt\"\n"
                       "#pragma clang diagnostic warning \"-Wnewline-eof\"\nint printf(const char *, ...);\n"
                       "struct P { int a[2]; int b; };\nint main(void) {\n  struct P p = {1, 2, 3};;\n  int m[2][2] = {1, 2, 3, 4};\n"
                       "  printf(\"%d %d %d\\n\", p.a[1], p.b, m[1][0]);\n  return 0;\n}",
                       true}}});
  }
  if (on_path("clang") && on_path("c++"))
    cases.push_back({"cpp", Runner::Cpp, "main.cpp",
                     {{"main.cpp",
                       "#pragma clang diagnostic warning \"-Wextra-semi\"\n#pragma clang diagnostic warning \"-Wempty-init-stmt\"\n"
                       "#include <cstdio>\nstruct Base {\n  virtual ~Base() = default;\n  virtual int f() const { return 1; }\n};\n"
                       "struct Mid : Base {\n  int f() const override { return 10; };\n};\n"
                       "int main() {\n  Mid m;\n  if (; m.f() > 0) std::printf(\"%d\\n\", m.f());\n  return 0;\n}\n",
                       true}}});
  if (cases.empty()) GTEST_SKIP() << "neither shellcheck nor clang installed";
  check(cases);
}

TEST_F(FixBehaviour, PythonSafeFixes) {
  if (!on_path("python3")) GTEST_SKIP() << "python3 not installed";
  check({
      {"spaces.py",
       "import os, sys\ndef f(a, b = 1):\n    return a+b\nx = [1,2 ,3]\ny = x[1 :2]\n"
       "print (f(1, b=2), y, x , {'k' : 1}, os.sep, len(sys.argv))\nprint(f\"{1000:,}\", f\"{x!r:>12}\", f'{x[0]:>{3}}')\n"
       "a=-1\nb = a if a else-1\nprint(a, b, {'a':1}, (lambda:0)())\n",
       true},
      {"lines.py",
       "def g():\n    s = \"\"\"a\n\n\n\nb\"\"\"\n    return s\n\n\n\nclass C:\n    def m(self): return 1\n"
       "    def n(self):\n        return 2\nprint(repr(g()), C().m(), C().n())\n\n\n",
       true},
      {"statements.py",
       "#!/usr/bin/env python3\n#comment\nx = 1;\nif not x in [2]:  #inline\n    print('in')\nif not x is None:\n"
       "    print('is')\ns = '\\d+'\nprint(len(s), s)\nprint(1) ; print(2)\nt = \"\"\"a   \nb\"\"\"   \n\n   \n"
       "print(repr(t))\nz = (1 + \\\n     2)\nprint(z)",
       true},
      {"negation.py",
       "x, y = 1, [2]\nprint(not x in y == [3], not x in y, not x is None, not x + 1 in y and True)\n", true},
      {"imports.py", "def h():\n    import os, sys\n    return os.sep, len(sys.argv) > 0\nprint(h())\n", true},
      {"layout.py",
       "import functools\nx = ( 1, 2 )\na,  b = 1,\t2\nc = a|b\nd = a%b\ne  = a\nf =  b\ng\t= a\nh =\tb\n"
       "if  a in  x and\tb:\n    print(e, f, g, h)\nif a  in x\tand b:\n    print(c)\n##  section\nk = 1 # inline\n\n\n"
       "def outer():\n    y = 1\n    def inner(p: int=1):\n        return p + y\n    return inner()\n\n\n"
       "class Box:\n    @ staticmethod\n\n    def make():\n        return 2\n"
       "print(x, a, b, c, d, k, outer(), Box.make(), functools.reduce(lambda s, v: s+v, [1, 2]))\n",
       true},
      // A program may read its own text: a comment that starts with a mark may be one it looks for
      // (a section to copy, a documented attribute, a notebook cell).
      {"comments.py",
       "import re\n#:attribute doc\nX = 1  #:inline doc\n###{section\n#%% cell\n##@brief doc\n###}\n#comment\n## heading\n"
       "y = 2 #note\nprint([line.rstrip() for line in open(__file__) if re.search(r'#(##[{}]|:|%%|#@)', line)])\n",
       true},
      // Fixes that are not applied: == None to is None (a class may define ==), lambda to def.
      {"compare.py",
       "class A:\n    def __eq__(self, other):\n        return True\n\n\nprint(A() == None, A() != None)\n"
       "double = lambda v: v * 2\nprint(double(2), double.__name__)\n",
       false},
  });
}

}  // namespace
}  // namespace zel::diag
