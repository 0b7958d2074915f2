import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AnalyzeResult, Diagnostic, EditorTab, HighlightResult } from "../editor/types";
import { plainPlan } from "../editor/types";
import { createAnalysisScheduler, joinDiagnostics } from "./analysis";

type Call = { cmd: string; args: unknown[]; resolve: (v: unknown) => void; reject: (e: unknown) => void };

const diag = (message: string, line = 0): Diagnostic => ({ line, start_col: 0, end_col: 1, severity: "error", message });
const plan = (label: string): HighlightResult => ({ total_lines: 1, rows: [{ line: 0, spans: [{ text: label, role: "keyword" }] }] });

/** Tabs in a map, a backend that records each call and answers when told, and the scheduler. */
type TsCheck = (id: string, text: string, whenDone?: () => void) => Diagnostic[] | null;

function setup(opts: { shell?: boolean; packs?: string[]; style?: boolean; ts?: TsCheck } = {}) {
  const tabs = new Map<number, EditorTab>();
  const calls: Call[] = [];
  const state = { shell: opts.shell ?? true, packs: opts.packs ?? ["typescript", "python"], style: opts.style ?? true };
  const record = (cmd: string) => (...args: unknown[]) =>
    new Promise((resolve, reject) => calls.push({ cmd, args, resolve, reject }));
  const tsCalls: string[] = [];
  const s = createAnalysisScheduler({
    inShell: () => state.shell,
    tab: (id) => tabs.get(id),
    installedPacks: () => state.packs,
    packAllows: (key, packs) => {
      const owner = key.endsWith(".py") ? "python" : /\.[jt]sx?$/.test(key) ? "typescript" : null;
      return owner === null || packs.includes(owner);
    },
    styleLint: () => state.style,
    updateTab: (id, patch) => {
      const t = tabs.get(id);
      if (t) tabs.set(id, { ...t, ...patch });
    },
    tsDiagnostics: (id, text, whenDone) => {
      tsCalls.push(text);
      return opts.ts ? opts.ts(id, text, whenDone) : [diag(`ts ${id}: ${text}`)];
    },
    backend: {
      analyze: record("analyze") as never,
      analyzeFresh: record("fresh") as never,
      extDiagnostics: record("ext") as never,
      styleDiags: record("style") as never,
    },
  });
  const add = (id: number, name: string, text = "") => {
    tabs.set(id, { id, name, path: "/w/" + name, text, plan: plainPlan(text), language: "", eol: "LF", encoding: "UTF-8", dirty: false });
  };
  /** Types into a tab: its text changes and the analysis is scheduled, as the edit commit does. */
  const edit = (id: number, text: string) => {
    tabs.set(id, { ...tabs.get(id)!, text });
    s.scheduleAnalysis(text, id);
  };
  const cmds = () => calls.map((c) => c.cmd);
  const take = (cmd: string) => {
    const i = calls.findIndex((c) => c.cmd === cmd);
    if (i < 0) throw new Error(`no ${cmd} call among ${cmds()}`);
    return calls.splice(i, 1)[0];
  };
  const reply = async (cmd: string, value: unknown) => {
    take(cmd).resolve(value);
    await vi.advanceTimersByTimeAsync(0);
  };
  return { s, tabs, calls, cmds, take, reply, add, edit, state, tsCalls, tab: (id: number) => tabs.get(id)! };
}

const analyzed = (label: string, diagnostics: Diagnostic[] = []): AnalyzeResult => ({ plan: plan(label), diagnostics, revision: null });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the first stage", () => {
  it("waits for a pause of 140 ms and sends the last text", async () => {
    const t = setup();
    t.add(1, "a.py");
    for (const text of ["x", "xy", "xyz"]) {
      t.edit(1, text);
      await vi.advanceTimersByTimeAsync(139);
    }
    expect(t.cmds()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.calls.map((c) => c.args)).toEqual([[1, "/w/a.py", "xyz", true, 0]]);
  });

  it("sends a TypeScript text without syntax errors asked and shows the in-page findings at once", async () => {
    const t = setup();
    t.add(1, "a.ts");
    t.edit(1, "let a");
    await vi.advanceTimersByTimeAsync(140);
    expect(t.take("analyze").args).toEqual([1, "/w/a.ts", "let a", false, 0]);
    expect(t.tab(1).diagnostics).toEqual([diag("ts typescript: let a")]);
  });

  it("applies only the reply of the latest request, for any tab", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.add(2, "b.py");
    t.edit(1, "one");
    await vi.advanceTimersByTimeAsync(140);
    const first = t.take("analyze");
    t.edit(2, "two");
    await vi.advanceTimersByTimeAsync(140);
    first.resolve(analyzed("stale", [diag("old")]));
    await vi.advanceTimersByTimeAsync(0);
    expect(t.tab(1).plan).toEqual(plainPlan(""));
    await t.reply("analyze", analyzed("fresh", [diag("syntax")]));
    expect([t.tab(2).plan, t.tab(2).diagnostics]).toEqual([plan("fresh"), [diag("syntax")]]);
  });

  it("keeps the plan of a TypeScript tab's reply but not its diagnostics", async () => {
    const t = setup();
    t.add(1, "a.tsx");
    t.edit(1, "<a/>");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("tsx", [diag("from analyze")]));
    expect([t.tab(1).plan, t.tab(1).diagnostics]).toEqual([plan("tsx"), [diag("ts typescriptreact: <a/>")]]);
  });

  it("ignores a failed request", async () => {
    const t = setup();
    t.add(1, "a.py", "x");
    t.edit(1, "y");
    await vi.advanceTimersByTimeAsync(140);
    t.take("analyze").reject("backend gone");
    await vi.advanceTimersByTimeAsync(0);
    expect(t.tab(1).plan).toEqual(plainPlan("x"));
  });

  it("an edit in another tab within 140 ms cancels the first tab's stage", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.add(2, "b.ts");
    t.edit(1, "a");
    await vi.advanceTimersByTimeAsync(100);
    t.edit(2, "b");
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.calls.map((c) => [c.cmd, c.args[0]])).toEqual([["analyze", 2], ["style", "/w/b.ts"], ["fresh", 2]]);
    expect(t.tab(1).diagnostics).toBeUndefined();
  });

  it("does nothing for a tab that is not open", async () => {
    const t = setup();
    t.s.scheduleAnalysis("x", 9);
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.cmds()).toEqual([]);
  });

  it("stops the stage when the in-page findings fail: no second stage, the plan still arrives", async () => {
    const err = vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setup({
      ts: () => {
        throw new Error("compiler crashed");
      },
    });
    t.add(1, "a.ts");
    t.edit(1, "x");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("p"));
    await vi.advanceTimersByTimeAsync(1000);
    expect([t.cmds(), t.tab(1).plan]).toEqual([[], plan("p")]);
    expect(err).toHaveBeenCalled();
    err.mockRestore();
  });
});

describe("plans given by revision", () => {
  const rowsOf = (...labels: string[]) => labels.map((l, i) => ({ line: i, spans: [{ text: l, role: "keyword" }] }));
  const whole = (revision: number | null, ...labels: string[]): AnalyzeResult => ({
    plan: { total_lines: labels.length, rows: rowsOf(...labels) },
    diagnostics: [],
    revision,
  });
  const changed = (base: number, revision: number, first: number, tail: number, total: number, ...labels: string[]): AnalyzeResult => ({
    change: { base, first, tail, total_lines: total, rows: labels.map((l, k) => ({ line: first + k, spans: [{ text: l, role: "keyword" }] })) },
    diagnostics: [diag("changed")],
    revision,
  });
  const texts = (t: ReturnType<typeof setup>, id: number) => t.tab(id).plan.rows.map((r) => r.spans[0].text);
  /** Tab 1, a.py, typed into and given the whole plan of its lines at `revision`. */
  async function given(revision: number, ...lines: string[]) {
    const t = setup();
    t.add(1, "a.py");
    t.edit(1, lines.join("\n"));
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", whole(revision, ...lines));
    return t;
  }

  it("names the plan it was given and puts the changed rows into it, keeping the rows that stayed", async () => {
    const t = await given(7, "a", "b", "c");
    const kept = t.tab(1).plan.rows[2];
    t.edit(1, "a\nB\nc");
    await vi.advanceTimersByTimeAsync(140);
    const call = t.take("analyze");
    expect(call.args[4]).toBe(7);
    call.resolve(changed(7, 8, 1, 1, 3, "B"));
    await vi.advanceTimersByTimeAsync(0);
    expect([texts(t, 1), t.tab(1).diagnostics]).toEqual([["a", "B", "c"], [diag("changed")]]);
    expect(t.tab(1).plan.rows[2]).toBe(kept);
    t.edit(1, "a\nBB\nc");
    await vi.advanceTimersByTimeAsync(140);
    expect(t.take("analyze").args[4]).toBe(8);
  });

  it("asks for the whole plan when the rows were made against a plan the tab no longer holds", async () => {
    const t = await given(7, "a", "b");
    t.edit(1, "a\nB");
    await vi.advanceTimersByTimeAsync(140);
    // A save's plan comes in while the edit is analysed.
    const saved = plan("saved");
    t.tabs.set(1, { ...t.tab(1), plan: saved });
    await t.reply("analyze", changed(7, 8, 1, 0, 2, "B"));
    expect(t.tab(1).plan).toBe(saved);
    const again = t.take("analyze");
    expect(again.args).toEqual([1, "/w/a.py", "a\nB", true, 0]);
    again.resolve(whole(9, "a", "B"));
    await vi.advanceTimersByTimeAsync(0);
    expect(texts(t, 1)).toEqual(["a", "B"]);
  });

  it("names no plan when the tab holds one from elsewhere, or one of a tab without a session", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.add(2, "notes.txt");
    t.edit(1, "a");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", whole(7, "a"));
    t.tabs.set(1, { ...t.tab(1), plan: plan("from a file") });
    t.edit(1, "ab");
    await vi.advanceTimersByTimeAsync(140);
    expect(t.take("analyze").args[4]).toBe(0);
    t.edit(2, "x");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", whole(null, "x"));
    t.edit(2, "xy");
    await vi.advanceTimersByTimeAsync(140);
    expect(t.take("analyze").args[4]).toBe(0);
  });

  it("puts a reply made against an earlier plan into that plan: the pause's parse asked before the edit's reply came", async () => {
    const t = await given(7, "a", "b");
    t.edit(1, "a\nb(");
    await vi.advanceTimersByTimeAsync(140);
    const typed = t.take("analyze");
    await vi.advanceTimersByTimeAsync(400);
    const fresh = t.take("fresh");
    expect([typed.args[4], fresh.args[4]]).toEqual([7, 7]);
    typed.resolve(changed(7, 8, 1, 0, 2, "b(typed"));
    await vi.advanceTimersByTimeAsync(0);
    fresh.resolve(changed(7, 9, 1, 0, 2, "b(fresh"));
    await vi.advanceTimersByTimeAsync(0);
    expect(texts(t, 1)).toEqual(["a", "b(fresh"]);
    expect(t.cmds()).toEqual(["ext", "style"]);
  });

  it("does not show a pause's reply that an edit's newer reply overtook", async () => {
    const t = await given(7, "a", "b");
    await vi.advanceTimersByTimeAsync(400);
    const fresh = t.take("fresh");
    // A language package added meanwhile has the tab analysed at once.
    t.s.analyzeTabNow(t.tab(1), ["python"]);
    await t.reply("analyze", whole(9, "a", "b!"));
    fresh.resolve(changed(7, 8, 1, 0, 2, "b(fresh"));
    await vi.advanceTimersByTimeAsync(0);
    expect(texts(t, 1)).toEqual(["a", "b!"]);
    expect(t.cmds()).toEqual(["ext", "style"]);
  });
});

describe("the second stage", () => {
  it("asks the external tools, the style check and a fresh parse 400 ms after the first stage", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.edit(1, "x = 1");
    await vi.advanceTimersByTimeAsync(140);
    t.take("analyze");
    await vi.advanceTimersByTimeAsync(399);
    expect(t.cmds()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.calls.map((c) => [c.cmd, ...c.args])).toEqual([
      ["ext", "/w/a.py", "x = 1"],
      ["style", "/w/a.py", "x = 1"],
      ["fresh", 1, "/w/a.py", "x = 1", true, 0],
    ]);
  });

  it("replaces the syntax errors with the tools' findings; a null reply keeps them, and clears the style findings", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.tabs.set(1, { ...t.tab(1), styleDiags: [diag("style: old")] });
    t.edit(1, "x");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("p", [diag("syntax")]));
    await vi.advanceTimersByTimeAsync(400);
    await t.reply("ext", null);
    // Regression: the style check of a language switched off answers null, and the old list stayed.
    await t.reply("style", null);
    expect([t.tab(1).diagnostics, t.tab(1).styleDiags]).toEqual([[diag("syntax")], []]);

    t.edit(1, "y");
    await vi.advanceTimersByTimeAsync(540);
    await t.reply("analyze", analyzed("p", [diag("syntax")]));
    await t.reply("ext", [diag("E225")]);
    await t.reply("style", [diag("style: ruff")]);
    expect(t.tab(1).diagnostics).toEqual([diag("E225")]);
    expect(joinDiagnostics(t.tab(1))).toEqual([diag("E225"), diag("style: ruff")]);

    t.edit(1, "z");
    await vi.advanceTimersByTimeAsync(540);
    await t.reply("ext", []);
    await t.reply("style", []);
    expect([t.tab(1).diagnostics, t.tab(1).styleDiags]).toEqual([[], []]);
  });

  it("shows the fresh parse's plan and syntax errors unless the tools' findings came first", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.edit(1, "x");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("typed", [diag("typed")]));
    await vi.advanceTimersByTimeAsync(400);
    await t.reply("fresh", analyzed("fresh", [diag("fresh")]));
    expect([t.tab(1).plan, t.tab(1).diagnostics]).toEqual([plan("fresh"), [diag("fresh")]]);
    await t.reply("ext", [diag("E225")]);
    expect(t.tab(1).diagnostics).toEqual([diag("E225")]);

    t.edit(1, "y");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("typed", [diag("typed")]));
    await vi.advanceTimersByTimeAsync(400);
    await t.reply("ext", [diag("E225")]);
    await t.reply("fresh", analyzed("fresh", [diag("fresh")]));
    expect([t.tab(1).plan, t.tab(1).diagnostics]).toEqual([plan("fresh"), [diag("E225")]]);
    // Null: the first stage's plan stands.
    t.edit(1, "z");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("typed z"));
    await vi.advanceTimersByTimeAsync(400);
    await t.reply("fresh", null);
    expect(t.tab(1).plan).toEqual(plan("typed z"));
  });

  it("drops a fresh parse's reply once the text changed or another second stage was scheduled", async () => {
    const t = setup({ style: false });
    t.add(1, "a.ts");
    t.add(2, "b.ts");
    t.edit(1, "a");
    await vi.advanceTimersByTimeAsync(140);
    await t.reply("analyze", analyzed("typed"));
    await vi.advanceTimersByTimeAsync(400);
    const late = t.take("fresh");
    // Typed, but its first stage has not run yet.
    t.tabs.set(1, { ...t.tab(1), text: "ab" });
    late.resolve(analyzed("fresh"));
    await vi.advanceTimersByTimeAsync(0);
    expect(t.tab(1).plan).toEqual(plan("typed"));

    t.edit(1, "abc");
    await vi.advanceTimersByTimeAsync(540);
    await t.reply("analyze", analyzed("typed abc"));
    const stale = t.take("fresh");
    t.edit(2, "b");
    await vi.advanceTimersByTimeAsync(140);
    stale.resolve(analyzed("fresh abc"));
    await vi.advanceTimersByTimeAsync(0);
    expect(t.tab(1).plan).toEqual(plan("typed abc"));
  });

  it("reads the style switch when it fires", async () => {
    const t = setup({ style: false });
    t.add(1, "a.ts");
    t.edit(1, "x");
    await vi.advanceTimersByTimeAsync(140);
    t.take("analyze");
    t.state.style = true;
    await vi.advanceTimersByTimeAsync(400);
    expect(t.cmds()).toEqual(["style", "fresh"]);
    t.take("style");
    t.take("fresh");
    t.state.style = false;
    t.edit(1, "y");
    await vi.advanceTimersByTimeAsync(540);
    expect(t.cmds()).toEqual(["analyze", "fresh"]);
  });

  // Regression: a reply on its way when the switch went off brought the findings back.
  it("drops a style reply that arrives after style warnings were switched off", async () => {
    const t = setup();
    t.add(1, "a.ts");
    t.edit(1, "x");
    await vi.advanceTimersByTimeAsync(540);
    const style = t.take("style");
    t.state.style = false;
    style.resolve([diag("style: late")]);
    await vi.advanceTimersByTimeAsync(0);
    expect(t.tab(1).styleDiags).toBeUndefined();
  });

  it("is cancelled by a later first stage, and its replies are dropped once another is scheduled", async () => {
    const t = setup();
    t.add(1, "a.py");
    t.add(2, "b.py");
    t.edit(1, "a");
    await vi.advanceTimersByTimeAsync(140 + 200);
    t.edit(2, "b");
    await vi.advanceTimersByTimeAsync(140 + 399);
    expect(t.cmds()).toEqual(["analyze", "analyze"]); // tab 1's second stage never fired
    await vi.advanceTimersByTimeAsync(1);
    const ext2 = t.take("ext");
    t.take("style");
    t.edit(1, "c");
    await vi.advanceTimersByTimeAsync(140); // schedules a newer second stage
    ext2.resolve([diag("late")]);
    await vi.advanceTimersByTimeAsync(0);
    expect(t.tab(2).diagnostics).toBeUndefined();
  });

  it("never runs in the browser", async () => {
    const t = setup({ shell: false });
    t.add(1, "a.py", "x");
    t.add(2, "b.ts", "y");
    t.edit(1, "x!");
    await vi.advanceTimersByTimeAsync(1000);
    t.edit(2, "y!");
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.cmds()).toEqual([]);
    expect([t.tab(1).plan, t.tab(1).diagnostics]).toEqual([plainPlan("x!"), undefined]);
    expect([t.tab(2).plan, t.tab(2).diagnostics]).toEqual([plainPlan("y!"), [diag("ts typescript: y!")]]);
  });
});

describe("removed language packages", () => {
  it("give the plain plan and empty lists without any request, leaving a pending second stage", async () => {
    const t = setup({ packs: ["typescript"] });
    t.add(1, "a.ts");
    t.add(2, "b.py");
    t.tabs.set(2, { ...t.tab(2), diagnostics: [diag("old")], styleDiags: [diag("old style")] });
    t.edit(1, "a");
    await vi.advanceTimersByTimeAsync(140);
    t.take("analyze");
    t.edit(2, "import os");
    await vi.advanceTimersByTimeAsync(140);
    expect(t.tab(2)).toMatchObject({ plan: plainPlan("import os"), diagnostics: [], styleDiags: [] });
    expect(t.tsCalls).toEqual(["a"]);
    await vi.advanceTimersByTimeAsync(400);
    expect(t.cmds()).toEqual(["style", "fresh"]); // tab 1's second stage
  });
});

describe("an in-page check cut short by a key", () => {
  /** The check gives way the first `cuts` times it is asked. */
  const cutting = (cuts: number) => {
    let n = 0;
    return (id: string, text: string) => (n++ < cuts ? null : [diag(`ts ${id}: ${text}`)]);
  };

  it("runs again after a pause with the same text, then the second stage follows", async () => {
    const t = setup({ ts: cutting(2) });
    t.add(1, "a.ts");
    t.edit(1, "let a");
    await vi.advanceTimersByTimeAsync(140);
    expect([t.tsCalls, t.tab(1).diagnostics]).toEqual([["let a"], undefined]);
    await vi.advanceTimersByTimeAsync(139);
    expect(t.tsCalls.length).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(140);
    expect([t.tsCalls, t.tab(1).diagnostics]).toEqual([["let a", "let a", "let a"], [diag("ts typescript: let a")]]);
    // The backend was asked for the plan once; the style findings come after the finished check.
    expect(t.cmds()).toEqual(["analyze"]);
    await vi.advanceTimersByTimeAsync(400);
    expect(t.cmds()).toEqual(["analyze", "style", "fresh"]);
  });

  it("gives way to the edit the key made: only the newer text is checked", async () => {
    const t = setup({ ts: cutting(1) });
    t.add(1, "a.ts");
    t.edit(1, "let a");
    await vi.advanceTimersByTimeAsync(140);
    t.edit(1, "let ab");
    await vi.advanceTimersByTimeAsync(1000);
    expect([t.tsCalls, t.tab(1).diagnostics]).toEqual([["let a", "let ab"], [diag("ts typescript: let ab")]]);
  });

  it("is not run again for a tab that was closed meanwhile", async () => {
    const t = setup({ ts: cutting(1) });
    t.add(1, "a.ts");
    t.edit(1, "let a");
    await vi.advanceTimersByTimeAsync(140);
    t.tabs.delete(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.tsCalls).toEqual(["let a"]);
  });

  /** A check that goes on by itself after it is first asked: `finish()` ends it as its last task would. */
  const goingOn = () => {
    let done: (() => void) | undefined;
    let finished = false;
    const ts: TsCheck = (id, text, whenDone) => {
      if (finished) return [diag(`ts ${id}: ${text}`)];
      done = whenDone;
      return null;
    };
    return { ts, finish: () => ((finished = true), done?.()) };
  };

  it("takes the findings as soon as the check is done by itself, without waiting for the pause", async () => {
    const c = goingOn();
    const t = setup({ ts: c.ts });
    t.add(1, "a.ts");
    t.edit(1, "let a");
    await vi.advanceTimersByTimeAsync(140);
    await vi.advanceTimersByTimeAsync(20);
    c.finish();
    expect(t.tab(1).diagnostics).toEqual([diag("ts typescript: let a")]);
    // The pause's retry is not run as well, and the second stage follows once.
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.tsCalls).toEqual(["let a", "let a"]);
    expect(t.cmds()).toEqual(["analyze", "style", "fresh"]);
  });

  it("ignores a check done by itself for a text edited since", async () => {
    const c = goingOn();
    const t = setup({ ts: c.ts });
    t.add(1, "a.ts");
    t.edit(1, "let a");
    await vi.advanceTimersByTimeAsync(140);
    t.edit(1, "let ab");
    c.finish();
    expect(t.tsCalls).toEqual(["let a"]);
    await vi.advanceTimersByTimeAsync(140);
    expect([t.tsCalls, t.tab(1).diagnostics]).toEqual([["let a", "let ab"], [diag("ts typescript: let ab")]]);
  });

  it("analyzeTabNow runs it again at the next pause too", async () => {
    const t = setup({ ts: cutting(1) });
    t.add(1, "a.ts", "old");
    t.s.analyzeTabNow(t.tab(1), ["typescript"]);
    expect(t.tab(1).diagnostics).toBeUndefined();
    await vi.advanceTimersByTimeAsync(140);
    expect(t.tab(1).diagnostics).toEqual([diag("ts typescript: old")]);
  });
});

describe("analyzeTabNow", () => {
  it("analyses one tab at once, with no second stage", async () => {
    const t = setup();
    t.add(1, "a.py", "x");
    t.s.analyzeTabNow(t.tab(1), ["python"]);
    expect(t.calls.map((c) => c.args)).toEqual([[1, "/w/a.py", "x", true, 0]]);
    await t.reply("analyze", analyzed("p", [diag("syntax")]));
    await vi.advanceTimersByTimeAsync(1000);
    expect([t.cmds(), t.tab(1).plan, t.tab(1).diagnostics]).toEqual([[], plan("p"), [diag("syntax")]]);
  });

  it("drops a reply for a text the tab no longer holds", async () => {
    const t = setup();
    t.add(1, "a.ts", "old");
    t.s.analyzeTabNow(t.tab(1), ["typescript"]);
    expect(t.tab(1).diagnostics).toEqual([diag("ts typescript: old")]);
    t.tabs.set(1, { ...t.tab(1), text: "newer" });
    await t.reply("analyze", analyzed("for old"));
    expect(t.tab(1).plan).toEqual(plainPlan("old"));
  });

  it("blanks a tab of a package that is not in the given list", () => {
    const t = setup();
    t.add(1, "a.py", "x");
    t.s.analyzeTabNow(t.tab(1), ["typescript"]);
    expect([t.cmds(), t.tab(1).diagnostics, t.tab(1).styleDiags]).toEqual([[], [], []]);
  });
});

describe("what each kind of document ends up with", () => {
  it.each([
    ["a.ts", true, plan("p"), [diag("ts typescript: t")], [diag("style")]],
    ["a.py", true, plan("p"), [diag("ext")], [diag("style")]],
    ["a.ts", false, plainPlan("t"), [diag("ts typescript: t")], undefined],
    ["a.py", false, plainPlan("t"), undefined, undefined],
    ["a.json", false, plainPlan("t"), undefined, undefined],
  ])("%s (shell %s)", async (name, shell, wantPlan, wantDiags, wantStyle) => {
    const t = setup({ shell });
    t.add(1, name);
    t.edit(1, "t");
    await vi.advanceTimersByTimeAsync(140);
    if (shell) await t.reply("analyze", analyzed("p", [diag("syntax")]));
    await vi.advanceTimersByTimeAsync(400);
    if (shell && !name.endsWith(".ts")) await t.reply("ext", [diag("ext")]);
    if (shell) await t.reply("style", [diag("style")]);
    if (shell) await t.reply("fresh", null);
    expect(t.cmds()).toEqual([]);
    expect([t.tab(1).plan, t.tab(1).diagnostics, t.tab(1).styleDiags]).toEqual([wantPlan, wantDiags, wantStyle]);
  });
});

describe("backend findings on a line with emoji", () => {
  // The backend counts characters: ";" is character 8 and "=" character 11 of the line.
  const text = 's = "😀😀"; x=1\n';
  const at = (message: string, start_col: number): Diagnostic => ({ line: 0, start_col, end_col: start_col + 1, severity: "warning", message });
  const drawn = (d: Diagnostic[] | undefined) => d?.map((x) => text.slice(x.start_col, x.end_col));

  it.each([
    ["syntax errors of the first stage", "analyze"],
    ["the linter's findings of the second stage", "ext"],
    ["style findings", "style"],
  ])("%s are drawn under the characters they name", async (_n, cmd) => {
    const t = setup();
    t.add(1, "a.py");
    t.edit(1, text);
    await vi.advanceTimersByTimeAsync(140);
    const found = [at("E702", 8), at("E225", 11)];
    if (cmd === "analyze") {
      await t.reply("analyze", analyzed("py", found));
      expect(drawn(t.tab(1).diagnostics)).toEqual([";", "="]);
      return;
    }
    await t.reply("analyze", analyzed("py"));
    await vi.advanceTimersByTimeAsync(400);
    await t.reply(cmd, found);
    expect(drawn(cmd === "ext" ? t.tab(1).diagnostics : t.tab(1).styleDiags)).toEqual([";", "="]);
  });
});
