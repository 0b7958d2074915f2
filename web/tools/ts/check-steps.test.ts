import ts from "typescript";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { checkPacing, checkPieces, checkPieceSize, pageCheckPacing, type CheckPacing } from "./check-steps";
import { tsDiagnostics, tsDiagnosticsYielding } from "./diagnostics";
import type { Diagnostic } from "../../editor/types";
import type { TsLanguageId } from "./language";
import { parseVirtualFile, setVirtualFile, tsService, tsVirtualFile } from "./service";
import { tsFixture } from "../../test/bench/ts-bench.mjs";

// The first call parses the library declarations: seconds on a loaded machine.
beforeAll(() => void tsDiagnostics("typescript", ""), 60_000);

afterEach(() => {
  checkPacing.current = pageCheckPacing();
  checkPieceSize.chars = 2000;
});

/** Pacing for a test: steps run until `cut` says stop; later tasks wait in `queue`. */
function pacing(cut: () => boolean, sliceMs: number | null = null) {
  const queue: (() => void)[] = [];
  const p: CheckPacing & { queue: typeof queue; seen: number } = {
    pending: cut,
    sliceMs,
    now: () => 0,
    later: (fn) => void queue.push(fn),
    inputs: () => p.seen,
    queue,
    seen: 0,
  };
  checkPacing.current = p;
  return p;
}

/** Pacing that lets one step run per call; counts the calls. */
function oneStepPerCall() {
  let polls = 0;
  const p = pacing(() => polls++ % 2 === 1);
  return {
    run(id: TsLanguageId, text: string) {
      let calls = 0;
      for (;;) {
        calls += 1;
        polls = 0;
        const found = tsDiagnosticsYielding(id, text);
        if (found) return { found, calls };
        if (calls > 10_000) throw new Error("the check never ends");
      }
    },
    p,
  };
}

// Texts whose findings come from every part of the check: the binder, the checker over statements,
// members and nested bodies, what it leaves to the end of the file, and the comment directives.
const CASES: [string, TsLanguageId, string][] = [
  ["a module of the usual mix", "typescript", tsFixture(150).replace("return out;", "return out.size();").replace("this.items.get(id)", "this.items.get(String(id))")],
  [
    "test callbacks with nested bodies",
    "typescript",
    `declare function describe(name: string, fn: () => void): void;
declare function it(name: string, fn: () => void): void;
describe("outer", () => {
  const base = 1;
  it("one", () => {
    const n: number = "one";
    [1, 2].forEach((k) => {
      const s: string = k + base;
    });
  });
  describe("inner", () => {
    it("two", () => {
      let t = { a: 1 };
      t.b = 2;
    });
  });
  switch (base) {
    case 1: { const u: boolean = base; break; }
    default: void base.nope;
  }
});
`,
  ],
  [
    "classes, overloads, duplicates and names the emit reserves",
    "typescript",
    `const WeakMap = 1;
class Counter {
  #count = 0;
  static made = 0;
  static { Counter.made = "none"; }
  get value(): string { return this.#count; }
  bump(by: number): void { this.#count += by.length; }
}
function over(a: string): void;
function over(a: number): string;
function over(a: any) { return a; }
let twice = 1;
let twice = 2;
const early = late + 1;
const late = 2;
namespace Space { export const x: number = "x"; function f() { return y; } }
export default new Counter().bump("1");
`,
  ],
  [
    "comment directives",
    "typescript",
    `// @ts-ignore
const a: number = "ignored";
// @ts-expect-error
const b: number = "expected";
// @ts-expect-error
const c: number = 1;
const d: number = "reported";
`,
  ],
  [
    "JavaScript with JSDoc types",
    "javascript",
    `/** @param {number} n */
function half(n) { return n / 2; }
half("2");
/** @type {string} */
const s = half(4);
class A { m() { return this.missing; } }
`,
  ],
  [
    "JSX",
    "typescriptreact",
    `type P = { label: string; count: number };
export function Item({ label, count }: P) {
  const text: number = label;
  return <li title={label}>{count.toFixed("2")}</li>;
}
export const List = () => <ul>{[1, 2].map((n) => <Item key={n} label={n} count={n} />)}</ul>;
`,
  ],
];

describe("a check cut short and taken up again", { timeout: 120_000 }, () => {
  it.each(CASES)("gives the findings of a check never cut short (%s)", (_n, id, text) => {
    const want = tsDiagnostics(id, text);
    expect(want.length).toBeGreaterThan(0);
    // Every statement and member its own piece, and a key after every step.
    checkPieceSize.chars = 0;
    const cut = oneStepPerCall().run(id, text);
    expect(cut.found).toEqual(want);
    // No work done before a cut is done again: one step per call takes as many calls as the check has steps.
    let steps = 0;
    pacing(() => (steps++, false));
    expect(tsDiagnosticsYielding(id, text + "\n")).toEqual(want);
    expect(cut.calls).toBe(steps);
  });

  it("starts again when another caller pointed the service at another text meanwhile", () => {
    const [, id, text] = CASES[1];
    const want = tsDiagnostics(id, text);
    let polls = 0;
    pacing(() => polls++ >= 6);
    expect(tsDiagnosticsYielding(id, text)).toBeNull();
    const other = tsDiagnostics("typescript", "const x: string = 1;\n");
    expect(other.length).toBe(1);
    checkPacing.current.pending = () => false;
    expect(tsDiagnosticsYielding(id, text)).toEqual(want);
  });

  it("takes a long statement piece by piece, inner statements and members first", () => {
    const text = `function big() {\n  const a = 1;\n  class K {\n    m() { return a; }\n  }\n  return new K();\n}\nconst small = 2;\n`;
    setVirtualFile("typescript", text);
    const file = tsService.getProgram()!.getSourceFile(tsVirtualFile.name)!;
    const names = (max: number) => checkPieces(file, max).map((n) => text.slice(n.getStart(file), n.end).split("\n")[0]);
    expect(names(1000)).toEqual(["function big() {", "const small = 2;"]);
    expect(names(20)).toEqual([
      "const a = 1;",
      "return a;",
      "m() { return a; }",
      "class K {",
      "return new K();",
      "function big() {",
      "const small = 2;",
    ]);
  });
});

describe("a check with no word of pending input", { timeout: 60_000 }, () => {
  const text = tsFixture(200).replace("return out;", "return out.size();");

  it("goes on by itself in later tasks, says so once it is done, and gives its findings when asked again", () => {
    const want = tsDiagnostics("typescript", text);
    const p = pacing(() => false, 0);
    const told: number[] = [];
    let tasks = 0;
    expect(tsDiagnosticsYielding("typescript", text, () => told.push(tasks))).toBeNull();
    while (p.queue.length) {
      p.queue.shift()!();
      tasks += 1;
    }
    expect(tasks).toBeGreaterThan(10);
    expect(told).toEqual([tasks - 1]);
    p.pending = () => true;
    expect(tsDiagnosticsYielding("typescript", text)).toEqual(want);
  });

  it("stops going on by itself after a key, and goes on where it stopped when asked again", () => {
    const edited = text + "\n";
    const want = tsDiagnostics("typescript", edited);
    const p = pacing(() => false, 0);
    expect(tsDiagnosticsYielding("typescript", edited)).toBeNull();
    p.queue.shift()!();
    p.seen += 1;
    p.queue.shift()!();
    expect(p.queue).toEqual([]);
    // Finished by requests, not by itself: nobody is told.
    let told = 0;
    tsDiagnosticsYielding("typescript", edited, () => (told += 1));
    expect(told).toBe(0);
    p.queue.length = 0;
    let calls = 0;
    let found = null;
    while (!(found = tsDiagnosticsYielding("typescript", edited))) {
      calls += 1;
      p.queue.length = 0;
    }
    expect(found).toEqual(want);
    expect(calls).toBeGreaterThan(10);
  });

  it("waits to make the program until the library is ready, looking again a little later", () => {
    const edited = text + "\n\n";
    const want = tsDiagnostics("typescript", edited);
    const p = pacing(() => false, null);
    let ready = false;
    p.ready = () => ready;
    const delays: (number | undefined)[] = [];
    p.later = (fn, ms) => void (p.queue.push(fn), delays.push(ms));
    const told: Diagnostic[][] = [];
    expect(tsDiagnosticsYielding("typescript", edited, () => told.push(tsDiagnosticsYielding("typescript", edited)!))).toBeNull();
    p.queue.shift()!();
    expect([p.queue.length, delays.every((d) => d! > 0)]).toEqual([1, true]);
    ready = true;
    p.queue.shift()!();
    expect(told).toEqual([want]);
  });
});

describe("the parse ahead of the program", () => {
  it.each(["typescript", "typescriptreact", "javascriptreact"] as const)("is the parse the program takes (%s)", (id) => {
    for (const text of ["export const a = 1;\n", "export const a = 12;\n"]) {
      setVirtualFile(id, text);
      const parsed = parseVirtualFile();
      const program = tsService.getProgram()!;
      expect(program.getSourceFile(tsVirtualFile.name)).toBe(parsed);
      expect(parsed.text).toBe(text);
      expect(ts.isSourceFile(parsed)).toBe(true);
    }
  });
});
