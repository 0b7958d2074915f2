import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import ts from "typescript";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { TS_CHECK_MAX_CHARS, tsDiagnostics, tsDiagnosticsYielding } from "./diagnostics";
import { tsLibFiles } from "./lib-files";
import { tsOrganizeImports } from "./organize-imports";
import { checkPacing, pageCheckPacing } from "./check-steps";
import { parseLibraryFile, tsLibraryClosure, tsService, tsServiceHost, tsVirtualFile } from "./service";
import { tsFixture } from "../../test/bench/ts-bench.mjs";

// The first call parses the library declarations: seconds on a loaded machine.
beforeAll(() => void tsDiagnostics("typescript", ""), 60_000);

const LIB_DIR = join(import.meta.dirname, "../../node_modules/typescript/lib");

describe("tsLibFiles", () => {
  it("holds every lib.*.d.ts of the package by base name, with its text", () => {
    const names = readdirSync(LIB_DIR).filter((f) => /^lib\..+\.d\.ts$/.test(f));
    expect(names.length).toBe(99);
    expect([...tsLibFiles.keys()].sort()).toEqual(names.sort());
    expect(tsLibFiles.has("lib.d.ts")).toBe(false);
    expect(tsLibFiles.get("lib.dom.d.ts")).toBe(readFileSync(join(LIB_DIR, "lib.dom.d.ts"), "utf8"));
  });
});

describe("tsDiagnostics", () => {
  it("reports a type error with the compiler's text at its line and column", () => {
    expect(tsDiagnostics("typescript", "const a = 1;\nconst b: string = a;\n")).toEqual([
      { line: 1, start_col: 6, end_col: 7, severity: "error", message: "Type 'number' is not assignable to type 'string'." },
    ]);
  });

  it.each([
    ["typescript", 'import x from "left-pad";\nimport { y } from "./missing";\nimport type { Z } from "@scope/none";\nlet z: Z = x(y);\n'],
    ["typescriptreact", 'export const E = () => <div className="a"><span>hi</span></div>;\n'],
    ["javascriptreact", "export const E = () => <section>{1}</section>;\n"],
  ])("gives nothing for what only the missing folder explains (%s)", (id, text) => {
    expect(tsDiagnostics(id, text)).toEqual([]);
  });

  it.each([
    ["typescript", "import.meta and its members", "export const u = import.meta.url;\nexport const mode = import.meta.env.MODE;\n"],
    ["typescript", "top-level await", 'const r = await fetch("/x");\nexport const ok = r.ok;\n'],
    ["typescriptreact", "top-level for await", "for await (const x of [Promise.resolve(1)]) console.log(x);\nexport {};\n"],
    ["typescript", "dynamic import", 'export const m = import("./m.js");\n'],
    ["javascript", "import.meta in JavaScript", "export const base = import.meta.env.BASE_URL;\n"],
  ])("gives nothing for what only the missing module setting explains (%s: %s)", (id, _n, text) => {
    expect(tsDiagnostics(id, text)).toEqual([]);
  });

  it("still reports a missing member of an ordinary object beside import.meta", () => {
    const d = tsDiagnostics("typescript", "const o = { a: 1 };\nexport const x = [import.meta.env, o.b];\n");
    expect(d.map((x) => [x.line, x.start_col, x.message])).toEqual([[1, 37, "Property 'b' does not exist on type '{ a: number; }'."]]);
  });

  it("checks plain JavaScript", () => {
    const d = tsDiagnostics("javascript", "let a = 1;\na.foo();\n");
    expect(d.map((x) => [x.line, x.start_col, x.end_col, x.message])).toEqual([
      [1, 2, 5, "Property 'foo' does not exist on type 'number'."],
    ]);
  });

  it("writes a chained message over several lines, two spaces deeper per level", () => {
    const [d] = tsDiagnostics("typescript", 'let f: (x: number) => string = (x: string) => "";\n');
    expect(d.message.split("\n")).toEqual([
      "Type '(x: string) => string' is not assignable to type '(x: number) => string'.",
      "  Types of parameters 'x' and 'x' are incompatible.",
      "    Type 'number' is not assignable to type 'string'.",
    ]);
  });

  it.each([
    ["a finding over several lines is one column on its first line", "declare function f(n: number): void;\nf({\n  a: 1,\n});\n", [1, 2, 3]],
    ["a finding at the very end of the text gets one column", "function f() {", [0, 14, 15]],
  ])("%s", (_n, text, at) => {
    const d = tsDiagnostics("typescript", text);
    expect(d.length).toBe(1);
    expect([d[0].line, d[0].start_col, d[0].end_col]).toEqual(at);
  });

  it("counts columns in UTF-16 code units", () => {
    const [d] = tsDiagnostics("typescript", 'const s = "😀"; const n: number = s;\n');
    expect([d.start_col, d.end_col]).toEqual([22, 23]);
  });

  it("leaves the virtual file alone for an unknown language", () => {
    tsDiagnostics("typescript", "let a = 1;\n");
    const before = { ...tsVirtualFile };
    for (const id of [null, "python", "ts"]) expect(tsDiagnostics(id, "let a: number = 's';")).toEqual([]);
    expect(tsVirtualFile).toEqual(before);
  });

  it("takes the file name from the language, and each call sees only its own text", () => {
    const jsx = "const e = <b>x</b>;\n";
    expect(tsDiagnostics("typescriptreact", jsx)).toEqual([]);
    expect(tsVirtualFile.name).toBe("/main.tsx");
    const v = tsVirtualFile.version;
    // In a .ts file the same text is not JSX.
    expect(tsDiagnostics("typescript", jsx).length).toBeGreaterThan(0);
    expect(tsVirtualFile).toEqual({ name: "/main.ts", text: jsx, version: v + 1 });
    expect(tsDiagnostics("typescriptreact", jsx)).toEqual([]);
  });
});

// Whole checks of a small module: seconds on a loaded machine.
describe("the check as the analysis runs it", { timeout: 60_000 }, () => {
  const text = tsFixture(200).replace("return out;", "return out.size();");
  const wanted = () => tsDiagnostics("typescript", text);

  const pending = (fn: () => boolean) => {
    checkPacing.current = { ...pageCheckPacing(), sliceMs: null, pending: fn };
  };
  afterEach(() => void (checkPacing.current = pageCheckPacing()));

  it("is cut short when input is pending during it, and gives the full findings when run again", () => {
    const full = wanted();
    expect(full.length).toBe(1);
    let asked = 0;
    pending(() => ++asked > 3);
    // A new version of the text, as after the key that came.
    expect(tsDiagnosticsYielding("typescript", text + " ")).toBeNull();
    expect(asked).toBe(4);
    pending(() => false);
    expect(tsDiagnosticsYielding("typescript", text)).toEqual(full);
  });

  it("does not start while input is pending, and other callers are never cut short", () => {
    pending(() => true);
    const v = tsVirtualFile.version;
    expect(tsDiagnosticsYielding("typescript", text + "  ")).toBeNull();
    expect(tsVirtualFile.version).toBe(v);
    expect(tsDiagnostics("typescript", text).length).toBe(1);
    expect(tsOrganizeImports("typescript", 'import { a } from "x";\nexport {};\n')?.applied).toBe(1);
  });

  it("gives nothing for a text over the size limit, leaving the virtual file alone", () => {
    const big = "let n: number = 's';\n".padEnd(TS_CHECK_MAX_CHARS + 1, " ");
    const before = { ...tsVirtualFile };
    expect(tsDiagnostics("typescript", big)).toEqual([]);
    expect(tsDiagnosticsYielding("typescript", big)).toEqual([]);
    expect(tsVirtualFile).toEqual(before);
    expect(tsDiagnostics("typescript", big.slice(0, TS_CHECK_MAX_CHARS)).length).toBe(1);
  });
});

describe("the library files parsed ahead of time", { timeout: 60_000 }, () => {
  it("are those the service reads, and the service takes them as parsed", () => {
    tsDiagnostics("typescript", "export {};\n");
    const program = tsService.getProgram()!;
    const libs = program.getSourceFiles().map((f) => f.fileName).filter((n) => n !== tsVirtualFile.name);
    expect([...tsLibraryClosure()].sort()).toEqual([...libs].sort());
    // The registry hands back the service's own parse: one parsed first is what the service takes.
    for (const name of ["lib.dom.d.ts", "lib.es2015.promise.d.ts"]) {
      expect(parseLibraryFile(name)).toBe(program.getSourceFile(name));
    }
  });
});

describe("tsOrganizeImports", () => {
  it("removes an unused import declaration", () => {
    const text = 'import { a } from "x";\nimport { b } from "y";\n\nconsole.log(a);\n';
    expect(tsOrganizeImports("typescript", text)).toEqual({
      text: 'import { a } from "x";\n\nconsole.log(a);\n',
      applied: 1,
      syntaxErrorLine: null,
    });
  });

  it("removes an unused name from an import list", () => {
    const r = tsOrganizeImports("typescriptreact", 'import { a, c } from "x";\nexport const e = <i>{a}</i>;\n');
    expect(r?.text).toBe('import { a } from "x";\nexport const e = <i>{a}</i>;\n');
    expect(r?.applied).toBeGreaterThan(0);
  });

  it.each([
    ["spaced lists", 'import { a } from "x";\nimport z, { b } from "y";\nconsole.log(a, b, z);\n'],
    ["tight lists", 'import {a} from "x";\nimport {b, c} from "y";\nconsole.log(a, b, c);\n'],
    ["unsorted lists", 'import { b, a } from "x";\nimport * as q from "q";\nconsole.log(a, b, q);\n'],
    ["no imports", "export const x = 1;\n"],
  ])("keeps a file without unused imports byte for byte (%s)", (_n, text) => {
    expect(tsOrganizeImports("typescript", text)).toEqual({ text, applied: 0, syntaxErrorLine: null });
  });

  // Regression: the classic JSX runtime needs the factory in scope, and fix on save removed it.
  it.each([
    ["React's default import", 'import React from "react";\nimport { useState } from "react";\nexport const A = () => <i />;\n',
      'import React from "react";\nexport const A = () => <i />;\n'],
    ["React beside an unused name", 'import React, { useState } from "react";\nexport const A = () => <></>;\n',
      'import React from "react";\nexport const A = () => <></>;\n'],
    ["a namespace import", 'import * as React from "react";\nexport const A = () => <i />;\n', null],
    ["a pragma's factory", '/** @jsx h */\nimport { h, Component } from "preact";\nexport const A = () => <i />;\n',
      '/** @jsx h */\nimport { h } from "preact";\nexport const A = () => <i />;\n'],
  ])("keeps the JSX factory's import: %s", (_n, text, want) => {
    for (const id of ["typescriptreact", "javascriptreact"] as const) {
      expect(tsOrganizeImports(id, text)?.text).toBe(want ?? text);
    }
  });

  it("removes an unused React import from a file without JSX", () => {
    expect(tsOrganizeImports("typescriptreact", 'import React from "react";\nexport const a = 1;\n')?.text).toBe("export const a = 1;\n");
  });

  it("leaves a text with syntax errors alone and names the first erroneous line", () => {
    const text = 'import { a } from "x";\nconst = 1;\n\n\nlet (;\n';
    expect(tsOrganizeImports("typescript", text)).toEqual({ text, applied: 0, syntaxErrorLine: 1 });
  });

  it("is null for other languages", () => {
    expect(tsOrganizeImports(null, "x")).toBeNull();
    expect(tsOrganizeImports("python", "import os\n")).toBeNull();
  });
});

describe("re-parsing only around an edit", () => {
  // A second service that always parses the whole text: both must see the same file.
  const whole = ts.createLanguageService(
    {
      ...tsServiceHost,
      getScriptSnapshot: (n) =>
        n === tsVirtualFile.name ? ts.ScriptSnapshot.fromString(tsVirtualFile.text) : tsServiceHost.getScriptSnapshot(n),
    },
    ts.createDocumentRegistry(),
  );
  const found = (svc: ts.LanguageService) =>
    [...svc.getSyntacticDiagnostics(tsVirtualFile.name), ...svc.getSemanticDiagnostics(tsVirtualFile.name)].map(
      (d) => `${d.start}+${d.length} ${d.code}`,
    );

  // Its first call parses the library declarations again.
  beforeAll(() => void found(whole), 60_000);

  it("finds what a whole parse finds after random edits", { timeout: 60_000 }, () => {
    let seed = 7;
    const rand = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
    const pieces = ["(", ")", "{", "}", "'", '"', "`", "/*", "*/", "//", "\n", "<T>", "x", ";", "=", " ", "😀"];
    let text = 'interface A { n: number }\nconst a: A = { n: 1 };\nfunction f(s: string) {\n  return `${s}${a.n}`;\n}\nf("x");\n';
    for (let i = 0; i < 80; i++) {
      const at = rand(text.length + 1);
      text = rand(3) === 0 ? text.slice(0, at) + text.slice(at + 1 + rand(4)) : text.slice(0, at) + pieces[rand(pieces.length)] + text.slice(at);
      tsDiagnostics("typescript", text);
      expect(found(tsService), `edit ${i}: ${JSON.stringify(text)}`).toEqual(found(whole));
    }
  });
});
