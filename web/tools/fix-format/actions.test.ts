import { beforeAll, describe, expect, it } from "vitest";
import type { EditorTab, FixResult, FormatResult, HighlightResult } from "../../editor/types";
import { plainPlan } from "../../editor/types";
import { tsOrganizeImports } from "../ts/organize-imports";
import { doFormat, fixLints, runLintFix, type ActionHost } from "./actions";

// The first call parses the library declarations: seconds on a loaded machine.
beforeAll(() => void tsOrganizeImports("typescript", ""), 60_000);

const hl = (label: string): HighlightResult => ({ total_lines: 1, rows: [{ line: 0, spans: [{ text: label, role: "keyword" }] }] });
const LANG: Record<string, string> = { ts: "TypeScript", py: "Python", md: "Markdown", json: "JSON", txt: "Plain Text" };

type Reply<T> = T | Error | ((path: string, text: string) => T | Promise<T>);
const answer = <T,>(r: Reply<T> | undefined, path: string, text: string): Promise<T> => {
  if (r instanceof Error) return Promise.reject(r.message);
  if (typeof r === "function") return Promise.resolve((r as (p: string, t: string) => T)(path, text));
  if (r === undefined) return Promise.reject("not expected");
  return Promise.resolve(r);
};

/** A workbench of tabs by id, the first one active, with a backend that records and answers. */
function bench(
  tabs: { name: string; text: string }[],
  opts: { shell?: boolean; fix?: Reply<FixResult | null>; format?: Reply<FormatResult>; rehighlight?: Reply<HighlightResult> } = {},
) {
  const list = new Map<number, EditorTab>();
  tabs.forEach((t, i) => {
    const ext = t.name.slice(t.name.lastIndexOf(".") + 1);
    list.set(i + 1, { id: i + 1, name: t.name, path: "/w/" + t.name, text: t.text, plan: hl("start"), dirty: false, language: LANG[ext], eol: "LF", encoding: "UTF-8" });
  });
  const calls: string[] = [];
  const toasts: string[] = [];
  const commits: { id: number; before: { text: string; caret: number }; text: string }[] = [];
  let active = 1;
  const host: ActionHost = {
    inShell: () => opts.shell ?? true,
    activeTab: () => list.get(active),
    tab: (id) => list.get(id),
    caret: () => 3,
    commitEditTo: (id, before, text) => {
      commits.push({ id, before: { text: before.text, caret: before.caret }, text });
      list.set(id, { ...list.get(id)!, text, dirty: true });
    },
    updateTab: (id, patch) => {
      const t = list.get(id);
      if (t) list.set(id, { ...t, ...patch });
    },
    showToast: (t) => toasts.push(t),
    backend: {
      fixLints: (p, t) => (calls.push(`fix_lints ${p} ${JSON.stringify(t)}`), answer(opts.fix, p, t)),
      formatDocument: (p, t) => (calls.push(`format_document ${p}`), answer(opts.format, p, t)),
      rehighlight: (p, t) => (calls.push(`rehighlight ${p}`), answer(opts.rehighlight, p, t)),
    },
  };
  return {
    host,
    calls,
    toasts,
    commits,
    tab: (id = 1) => list.get(id)!,
    activate: (id: number) => (active = id),
    edit: (id: number, text: string) => list.set(id, { ...list.get(id)!, text }),
    close: (id: number) => list.delete(id),
  };
}

const UNUSED = 'import { a } from "a";\nimport { b } from "b";\n\nexport const x = a;\n';
const WITHOUT_B = 'import { a } from "a";\n\nexport const x = a;\n';

describe("runLintFix", () => {
  const tsTab: EditorTab = { id: 1, name: "m.ts", text: "", plan: plainPlan(""), language: "TypeScript", eol: "LF", encoding: "UTF-8", dirty: false };

  it("cleans the imports in the page, then lets the backend fix that text", async () => {
    const b = bench([], { fix: (_p, t) => ({ text: t.replace("const", "let"), applied: 1, syntaxErrorLine: null }) });
    const r = await runLintFix(tsTab, UNUSED, b.host);
    expect(r).toEqual({ text: WITHOUT_B.replace("const", "let"), applied: 2, syntaxErrorLine: null });
    expect(b.calls).toEqual([`fix_lints m.ts ${JSON.stringify(WITHOUT_B)}`]);
  });

  it.each([
    ["fails", new Error("boom")],
    ["has no fixer", null],
    ["applies nothing", { text: "x", applied: 0, syntaxErrorLine: 3 }],
  ])("keeps the in-page result when the backend %s", async (_n, fix) => {
    const b = bench([], { fix });
    expect(await runLintFix(tsTab, UNUSED, b.host)).toEqual({ text: WITHOUT_B, applied: 1, syntaxErrorLine: null });
  });

  it("does not ask the backend about a text with syntax errors, nor in the browser", async () => {
    const b = bench([], { fix: new Error("asked") });
    expect(await runLintFix(tsTab, "const = ;\n", b.host)).toMatchObject({ applied: 0, syntaxErrorLine: 0 });
    b.host.inShell = () => false;
    expect(await runLintFix(tsTab, UNUSED, b.host)).toMatchObject({ applied: 1 });
    expect(b.calls).toEqual([]);
  });

  it("hands other languages to the backend as they are, and has nothing for them in the browser", async () => {
    const py = { ...tsTab, name: "m.py" };
    const fixed = { text: "y", applied: 4, syntaxErrorLine: null };
    expect(await runLintFix(py, "x", bench([], { fix: fixed }).host)).toEqual(fixed);
    await expect(runLintFix(py, "x", bench([], { fix: new Error("ruff: boom") }).host)).rejects.toBe("ruff: boom");
    expect(await runLintFix(py, "x", bench([], { shell: false }).host)).toBeNull();
  });
});

describe("fixLints", () => {
  it.each([
    ["a Python tab in the browser", "a.py", false, undefined, "Fix Lint Issues needs the desktop app"],
    ["a language without a fixer", "a.md", true, null, "No lint fixer for Markdown"],
    ["a syntax error reported by the backend", "a.py", true, { text: "x", applied: 0, syntaxErrorLine: 6 }, "Can't auto-fix — syntax error on line 7"],
    ["nothing to fix", "a.py", true, { text: "x", applied: 0, syntaxErrorLine: null }, "No fixable lint issues"],
    ["a failing backend", "a.py", true, new Error("ruff: crashed"), "Fix lints failed — ruff: crashed"],
  ])("leaves the text for %s", async (_n, name, shell, fix, toast) => {
    const b = bench([{ name, text: "x" }], { shell, fix });
    await fixLints(b.host);
    expect(b.toasts).toEqual([toast]);
    expect(b.commits).toEqual([]);
  });

  it("names the first line with a syntax error of a TypeScript text", async () => {
    const b = bench([{ name: "a.ts", text: "let a;\nconst = 1;\n" }], { fix: new Error("asked") });
    await fixLints(b.host);
    expect([b.toasts, b.calls]).toEqual([["Can't auto-fix — syntax error on line 2"], []]);
  });

  it("commits the fixed text as one step with the new plan", async () => {
    const b = bench([{ name: "a.ts", text: UNUSED }], {
      fix: (_p, t) => ({ text: t + "//\n", applied: 2, syntaxErrorLine: null }),
      rehighlight: hl("fixed"),
    });
    await fixLints(b.host);
    expect(b.commits).toEqual([{ id: 1, before: { text: UNUSED, caret: 3 }, text: WITHOUT_B + "//\n" }]);
    expect(b.tab().plan).toEqual(hl("fixed"));
    expect(b.toasts).toEqual(["Fixed 3 lint issues"]);
  });

  it("keeps the plan it started with when re-colouring fails, and in the browser", async () => {
    for (const shell of [true, false]) {
      const b = bench([{ name: "a.ts", text: UNUSED }], { shell, fix: null, rehighlight: new Error("gone") });
      await fixLints(b.host);
      expect([b.tab().text, b.tab().plan, b.toasts]).toEqual([WITHOUT_B, hl("start"), ["Fixed 1 lint issue"]]);
    }
  });

  it("applies nothing when the text changed while the backend worked", async () => {
    let b: ReturnType<typeof bench>;
    b = bench([{ name: "a.py", text: "x=1" }], {
      fix: () => {
        b.edit(1, "x=12");
        return { text: "x = 1", applied: 1, syntaxErrorLine: null };
      },
    });
    await fixLints(b.host);
    expect([b.tab().text, b.commits, b.toasts]).toEqual(["x=12", [], ["Fix lints failed — the document changed during the fix"]]);
  });

  it("gives the result to the tab it began on, also after a switch, and nothing to a closed tab", async () => {
    let b: ReturnType<typeof bench>;
    const fix = () => ({ text: "x = 1", applied: 1, syntaxErrorLine: null });
    b = bench([{ name: "a.py", text: "x=1" }, { name: "b.py", text: "other" }], {
      fix: () => (b.activate(2), fix()),
      rehighlight: hl("a"),
    });
    await fixLints(b.host);
    expect([b.tab(1).text, b.tab(1).plan, b.tab(2).text, b.commits.map((c) => c.id)]).toEqual(["x = 1", hl("a"), "other", [1]]);

    b = bench([{ name: "a.py", text: "x=1" }], { fix: () => (b.close(1), fix()), rehighlight: hl("a") });
    await fixLints(b.host);
    expect([b.commits, b.toasts]).toEqual([[], []]);
  });
});

describe("doFormat", () => {
  it("tidies in the browser, then finds the text formatted", async () => {
    const b = bench([{ name: "a.md", text: "" }], { shell: false });
    await doFormat(b.host);
    await doFormat(b.host);
    expect([b.tab().text, b.tab().plan, b.toasts]).toEqual(["\n", plainPlan("\n"), ["Formatted with tidy (preview)", "Already formatted (tidy)"]]);
    expect(b.commits.length).toBe(1);
  });

  it.each([
    ['[1, "a"]', '[\n  1,\n  "a"\n]\n', "Formatted with json (preview)"],
    ["[1,", "[1,", "Format failed — invalid JSON"],
  ])("formats JSON in the browser: %j", async (text, want, toast) => {
    const b = bench([{ name: "a.json", text }], { shell: false });
    await doFormat(b.host);
    expect([b.tab().text, b.toasts]).toEqual([want, [toast]]);
  });

  it("commits the backend's result with its plan and names the formatter", async () => {
    const b = bench([{ name: "a.ts", text: "let  a" }], {
      format: (_p, t) => ({ text: t.replace("  ", " ") + ";\n", formatter: "prettier", changed: true }),
      rehighlight: hl("formatted"),
    });
    await doFormat(b.host);
    expect(b.calls).toEqual(["format_document /w/a.ts", "rehighlight /w/a.ts"]);
    expect(b.commits).toEqual([{ id: 1, before: { text: "let  a", caret: 3 }, text: "let a;\n" }]);
    expect([b.tab().plan, b.toasts]).toEqual([hl("formatted"), ["Formatted with prettier"]]);
  });

  it.each([
    ["unchanged", { text: "x\n", formatter: "ruff", changed: false }, "Already formatted (ruff)"],
    ["failing", new Error("prettier: [error] Unexpected token (1:5)"), "Format failed — prettier: [error] Unexpected token (1:5)"],
  ])("leaves the text when the formatter reports it %s", async (_n, format, toast) => {
    const b = bench([{ name: "a.py", text: "x\n" }], { format });
    await doFormat(b.host);
    expect([b.commits, b.toasts]).toEqual([[], [toast]]);
  });

  it("applies nothing when the text changed while formatting, and keeps the start plan when re-colouring fails", async () => {
    let b: ReturnType<typeof bench>;
    b = bench([{ name: "a.py", text: "x" }], {
      format: () => (b.edit(1, "xy"), { text: "x\n", formatter: "tidy", changed: true }),
      rehighlight: hl("new"),
    });
    await doFormat(b.host);
    expect([b.tab().text, b.toasts]).toEqual(["xy", ["Format failed — the document changed during formatting"]]);

    b = bench([{ name: "a.py", text: "x" }], { format: { text: "x\n", formatter: "tidy", changed: true }, rehighlight: new Error("no") });
    await doFormat(b.host);
    expect([b.tab().text, b.tab().plan]).toEqual(["x\n", hl("start")]);
  });

  it("does nothing without an active tab", async () => {
    const b = bench([]);
    await doFormat(b.host);
    await fixLints(b.host);
    expect([b.calls, b.toasts]).toEqual([[], []]);
  });
});
