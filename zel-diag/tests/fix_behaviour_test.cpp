// Fix on save applies every safe fix each time a file is saved, so a safe fix must never change
// what the program does. Each row is a small program run before and after fix_lints (node for
// JavaScript and TypeScript, python3 for Python); its output and exit status must stay the same.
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

struct Row {
  const char* file;     // its extension picks the language and, for JavaScript, script or module
  const char* program;  // prints what it computes
  bool fixed;           // whether fix_lints changes the text (false: only unsafe fixes apply)
};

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

  // Runs every file in one call of the runner, which runs them side by side.
  std::vector<Run> run_all(const std::vector<fs::path>& files) {
    std::vector<std::string> args{zel::test::source_dir() + "/zel-diag/tests/tools/run_programs.mjs",
                                  zel::test::source_dir() + "/third_party/node_modules/typescript"};
    for (const auto& f : files) args.push_back(f.string());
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

  void check(const std::vector<Row>& rows) {
    fs::create_directories(dir_ / "before");
    fs::create_directories(dir_ / "after");
    std::vector<std::string> fixed_texts;
    std::vector<fs::path> files;
    for (const Row& row : rows) {
      const auto fixed = fix_document(syntax::language_of_path(row.file), row.program, {}, row.file);
      ASSERT_TRUE(fixed) << row.file;
      EXPECT_EQ(fixed->text != row.program, row.fixed) << row.file << " after the fixes:\n" << fixed->text;
      std::ofstream(dir_ / "before" / row.file, std::ios::binary) << row.program;
      std::ofstream(dir_ / "after" / row.file, std::ios::binary) << fixed->text;
      fixed_texts.push_back(fixed->text);
    }
    for (const Row& row : rows) files.push_back(dir_ / "before" / row.file);
    for (const Row& row : rows) files.push_back(dir_ / "after" / row.file);
    const std::vector<Run> runs = run_all(files);
    ASSERT_EQ(runs.size(), 2 * rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Run& before = runs[i];
      const Run& after = runs[rows.size() + i];
      SCOPED_TRACE(std::string(rows[i].file) + ":\n" + rows[i].program + "\nafter the fixes:\n" + fixed_texts[i]);
      EXPECT_EQ(before.status, 0u) << "the program itself fails:\n" << before.err;
      EXPECT_EQ(before.out, after.out) << "standard error after:\n" << after.err;
      EXPECT_EQ(before.status, after.status) << "standard error after:\n" << after.err;
    }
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
      {"nested.js", "'use strict';\nfunction f() {\n  'use strict';\n  return this;\n}\nconsole.log(f());\n", true},
      {"class.js", "class A { m() { 'use strict'; return this; } }\nconsole.log(A.prototype.m.call(undefined));\n", true},
      // The Number namespace: isNaN and isFinite convert their argument, the others are the same functions.
      {"number.js",
       "console.log(isNaN('abc'), isFinite('1'), parseInt('12px'), parseFloat('1.5e1x'), NaN, -Infinity, Infinity);\n"
       "const o = { Infinity };\nconsole.log(o.Infinity);\n"
       "function local(Number) { return parseInt('7'); }\nconsole.log(local({}));\n",
       true},
      // Arrow functions have no prototype and cannot be constructed.
      {"proto.js",
       "var P = function () {};\nP.prototype.hi = function () { return 'hi'; };\nconsole.log(new P().hi());\n"
       "console.log([1, 2].map(function (x) { return x * 2; }).join());\n"
       "var Q = function () {};\nconsole.log(new Q() instanceof Q);\n",
       true},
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
      // let to const where nothing assigns again.
      {"const.js",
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
      {"imports.ts",
       "import { EventEmitter } from 'node:events';\nimport * as path from 'node:path';\n"
       "import { Stats, statSync } from 'node:fs';\nlet st: Stats | undefined;\nconst exists = typeof statSync;\ninterface Shape { a: number }\n"
       "const v: Shape = { a: 1 };\nlet e: EventEmitter | undefined;\nexport { Shape, v };\n"
       "console.log(typeof e, v.a, path.sep, typeof st, exists);\n",
       true},
  });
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
      // Fixes that are not applied: == None to is None (a class may define ==), lambda to def.
      {"compare.py",
       "class A:\n    def __eq__(self, other):\n        return True\n\n\nprint(A() == None, A() != None)\n"
       "double = lambda v: v * 2\nprint(double(2), double.__name__)\n",
       false},
  });
}

}  // namespace
}  // namespace zel::diag
