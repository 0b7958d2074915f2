import { describe, expect, it } from "vitest";
import { plainPlan, type EditorTab, type FixResult, type FormatResult, type HighlightResult } from "../editor/types";
import { hasLoneSurrogate, loneSurrogateQuestion, saveTo, utf8SaveQuestion, wellFormed, type SaveDeps } from "./save";
import { untitledTab } from "./tabs";

interface Call {
  step: string;
  args: unknown[];
}

/** A recording stand-in for the page and backend around the pipeline; every reply can be held. */
function world(opts: { fix?: boolean; format?: boolean } = {}) {
  const tab = { ...untitledTab("draft.py", "x=1\n", true), path: "/w/draft.py", eol: "CRLF" };
  const other = untitledTab("other.txt", "other");
  const state = { tabs: [tab, other] as EditorTab[], switches: { fixOnSave: opts.fix ?? false, formatOnSave: opts.format ?? false } };
  const calls: Call[] = [];
  const toasts: string[] = [];
  const released: [string, number][] = [];
  const replies: Record<string, () => Promise<unknown>> = {};
  const reply = <T>(step: string, args: unknown[], fallback: T): Promise<T> => {
    calls.push({ step, args });
    return (replies[step]?.() as Promise<T>) ?? Promise.resolve(fallback);
  };
  const update = (id: number, patch: Partial<EditorTab>) => {
    state.tabs = state.tabs.map((t) => (t.id === id ? { ...t, ...patch } : t));
  };
  const deps: SaveDeps = {
    tab: (id) => state.tabs.find((t) => t.id === id),
    switches: () => state.switches,
    runLintFix: (t, text) => reply<FixResult | null>("fix", [t.id, text], null),
    formatDocument: (path, text) => reply<FormatResult>("format", [path, text], { text, formatter: "tidy", changed: false }),
    writeFile: (path, text, eol) => reply<void>("write", [path, text, eol], undefined),
    rehighlight: (path, text) => reply<HighlightResult>("rehighlight", [path, text], plainPlan("highlighted " + text)),
    caret: () => 3,
    commit: (id, before, text) => {
      calls.push({ step: "commit", args: [id, before, text] });
      update(id, { text, dirty: true });
    },
    updateTab: update,
    showToast: (t) => toasts.push(t),
    releasePath: async (path, keep) => {
      released.push([path, keep]);
    },
    confirmUtf8Save: (question) => reply<boolean>("ask", [question], true),
  };
  const tabNow = () => state.tabs.find((t) => t.id === tab.id);
  // Typing in the tab while a step waits: the editor's commit step, which the save does not see.
  const type = (text: string) => update(tab.id, { text, dirty: true });
  return { tab, other, state, calls, toasts, released, replies, deps, tabNow, type, steps: () => calls.map((c) => c.step) };
}

const fixed = (text: string, applied: number): FixResult => ({ text, applied, syntaxErrorLine: null });

describe("saving a text read with replacements", () => {
  const lossy = () => {
    const w = world({ fix: true });
    w.state.tabs = w.state.tabs.map((t) => (t.id === w.tab.id ? { ...t, invalidUtf8: true } : t));
    return w;
  };

  it("asks first; Cancel writes nothing and keeps the tab dirty and marked", async () => {
    const w = lossy();
    w.replies.ask = async () => false;
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.calls).toEqual([{ step: "ask", args: [utf8SaveQuestion("draft.py")] }]);
    expect(w.tabNow()).toMatchObject({ dirty: true, invalidUtf8: true });
  });

  it("goes on once the user agrees, and the next save does not ask again", async () => {
    const w = lossy();
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.steps()).toEqual(["ask", "fix", "write", "rehighlight"]);
    expect(w.tabNow()).toMatchObject({ dirty: false, invalidUtf8: false });
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.steps().filter((s) => s === "ask")).toHaveLength(1);
  });

  it("asks again after a failed write, and saves nothing when the question cannot be shown", async () => {
    const w = lossy();
    w.replies.write = async () => Promise.reject("disk full");
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.tabNow()).toMatchObject({ invalidUtf8: true });
    w.replies.ask = async () => Promise.reject("no message box");
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.steps()).toEqual(["ask", "fix", "write", "ask"]);
    expect(w.toasts).toEqual(["Save failed — disk full", "Save failed — no message box"]);
  });
});

describe("saving a text that holds half of a character", () => {
  const halved = (invalidUtf8 = false) => {
    const w = world();
    w.state.tabs = w.state.tabs.map((t) => (t.id === w.tab.id ? { ...t, text: "a\uD83D-\uDE00b\u{1F600}\n", invalidUtf8 } : t));
    return w;
  };

  it("finds lone halves and only those, and puts U+FFFD for each", () => {
    expect(["\u{1F600}", "a\uD83D", "\uDE00a", "\uD83D\uD83D\uDE00", "\uDE00\uD83D", "plain"].map(hasLoneSurrogate)).toEqual([
      false, true, true, true, true, false,
    ]);
    expect(wellFormed("\uDE00\uD83D\uD83D\uDE00\uD83D")).toBe("\uFFFD\uFFFD\u{1F600}\uFFFD");
  });

  it("asks first; Cancel writes nothing", async () => {
    const w = halved();
    w.replies.ask = async () => false;
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.calls).toEqual([{ step: "ask", args: [loneSurrogateQuestion("draft.py")] }]);
    expect(w.tabNow()).toMatchObject({ dirty: true, text: "a\uD83D-\uDE00b\u{1F600}\n" });
  });

  it("once agreed, the tab takes the text the file gets, so the clean tab matches it", async () => {
    const w = halved();
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    const written = "a\uFFFD-\uFFFDb\u{1F600}\n";
    expect(w.calls.map((c) => [c.step, ...c.args])).toEqual([
      ["ask", loneSurrogateQuestion("draft.py")],
      ["commit", w.tab.id, { text: "a\uD83D-\uDE00b\u{1F600}\n", caret: 3 }, written],
      ["write", "/w/draft.py", written, "CRLF"],
      ["rehighlight", "/w/draft.py", written],
    ]);
    expect(w.tabNow()).toMatchObject({ dirty: false, text: written });
  });

  it("asks both questions of a text read with replacements, and stops at the first No", async () => {
    const w = halved(true);
    w.replies.ask = async () => w.steps().length === 1;
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.calls).toEqual([
      { step: "ask", args: [utf8SaveQuestion("draft.py")] },
      { step: "ask", args: [loneSurrogateQuestion("draft.py")] },
    ]);
  });
});

describe("the save pipeline", () => {
  it("writes with the tab's line ending, re-colours, and leaves the tab clean under its new path", async () => {
    const w = world();
    await saveTo(w.deps, w.tab.id, "/w/sub/renamed.py");
    expect(w.calls).toEqual([
      { step: "write", args: ["/w/sub/renamed.py", "x=1\n", "CRLF"] },
      { step: "rehighlight", args: ["/w/sub/renamed.py", "x=1\n"] },
    ]);
    expect(w.tabNow()).toMatchObject({ path: "/w/sub/renamed.py", name: "renamed.py", dirty: false, plan: plainPlan("highlighted x=1\n") });
    expect(w.tabNow()).toMatchObject({ language: "Plain Text", eol: "CRLF", encoding: "UTF-8" });
    expect(w.toasts).toEqual([]);
  });

  it("fixes, then formats the fixed text by the tab's old key, each committed with the text before the save as undo state", async () => {
    const w = world({ fix: true, format: true });
    w.replies.fix = async () => fixed("x = 1\n", 2);
    w.replies.format = async () => ({ text: "x = 1  # f\n", formatter: "ruff", changed: true });
    await saveTo(w.deps, w.tab.id, "/w/new.py");
    expect(w.calls.map((c) => [c.step, ...c.args])).toEqual([
      ["fix", w.tab.id, "x=1\n"],
      ["commit", w.tab.id, { text: "x=1\n", caret: 3 }, "x = 1\n"],
      ["format", "/w/draft.py", "x = 1\n"],
      ["commit", w.tab.id, { text: "x=1\n", caret: 3 }, "x = 1  # f\n"],
      ["write", "/w/new.py", "x = 1  # f\n", "CRLF"],
      ["rehighlight", "/w/new.py", "x = 1  # f\n"],
    ]);
    expect(w.toasts).toEqual(["Fixed 2 lint issues on save"]);
    expect(w.tabNow()).toMatchObject({ text: "x = 1  # f\n", dirty: false });
  });

  it.each([
    ["one fix", async () => fixed("y=1\n", 1), ["Fixed 1 lint issue on save"], "y=1\n"],
    ["a syntax error", async () => ({ text: "x=1\n", applied: 0, syntaxErrorLine: 6 }), ["Saved without lint fixes — syntax error on line 7"], "x=1\n"],
    ["nothing to fix", async () => fixed("x=1\n", 0), [], "x=1\n"],
    ["no fixer", async () => null, [], "x=1\n"],
    ["a failing fixer", () => Promise.reject("ruff: boom"), ["Fix on save failed — ruff: boom"], "x=1\n"],
  ])("fix on save with %s", async (_, fix, toasts, written) => {
    const w = world({ fix: true });
    w.replies.fix = fix;
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.toasts).toEqual(toasts);
    expect(w.calls.find((c) => c.step === "write")?.args[1]).toBe(written);
    expect(w.tabNow()?.dirty).toBe(false);
  });

  it("a failing formatter is reported and the save goes on; an unchanged result commits nothing", async () => {
    const w = world({ format: true });
    w.replies.format = () => Promise.reject(new Error("prettier: bad input"));
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.toasts).toEqual(["Format on save failed — prettier: bad input"]);
    expect(w.steps()).toEqual(["format", "write", "rehighlight"]);

    const u = world({ format: true });
    await saveTo(u.deps, u.tab.id, "/w/draft.py");
    expect(u.steps()).toEqual(["format", "write", "rehighlight"]);
    expect(u.toasts).toEqual([]);
  });

  it("a failed write is reported and leaves the tab dirty, with its old path", async () => {
    const w = world();
    w.replies.write = () => Promise.reject("/ro/a.py: Permission denied (os error 13)");
    await saveTo(w.deps, w.tab.id, "/ro/a.py");
    expect(w.toasts).toEqual(["Save failed — /ro/a.py: Permission denied (os error 13)"]);
    expect(w.steps()).toEqual(["write"]);
    expect(w.tabNow()).toMatchObject({ path: "/w/draft.py", dirty: true });
    expect(w.released).toEqual([]);
  });

  it("once written, every other tab is asked to let go of the path, after the tab took it", async () => {
    const w = world();
    w.deps.releasePath = async (path, keep) => {
      w.released.push([path, keep]);
      expect(w.tabNow()).toMatchObject({ path, dirty: false });
    };
    await saveTo(w.deps, w.tab.id, "/w/other.txt");
    expect(w.released).toEqual([["/w/other.txt", w.tab.id]]);
  });

  it("a failed re-colouring keeps the plan the tab had when the save began", async () => {
    const w = world();
    w.replies.rehighlight = () => Promise.reject("nope");
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.tabNow()).toMatchObject({ dirty: false, plan: w.tab.plan });
  });

  it("reads each switch when its step runs", async () => {
    const w = world({ fix: true });
    w.replies.fix = async () => {
      w.state.switches = { fixOnSave: true, formatOnSave: true };
      return null;
    };
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.steps()).toEqual(["fix", "format", "write", "rehighlight"]);
  });
});

describe("the save pipeline while the user goes on", () => {
  it("commits to the saved tab by id and leaves every other tab alone", async () => {
    const w = world({ fix: true });
    w.replies.fix = async () => fixed("x = 1\n", 1);
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.state.tabs[1]).toEqual(w.other);
    expect(w.tabNow()?.text).toBe("x = 1\n");
  });

  it("typing during the fix keeps the typed text and the dirty mark; the file gets the fixed text", async () => {
    const w = world({ fix: true, format: true });
    w.replies.fix = async () => {
      w.type("x=1\ntyped\n");
      return fixed("x = 1\n", 1);
    };
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.steps()).toEqual(["fix", "format", "write", "rehighlight"]);
    expect(w.calls.find((c) => c.step === "write")?.args[1]).toBe("x = 1\n");
    expect(w.tabNow()).toMatchObject({ text: "x=1\ntyped\n", dirty: true, plan: w.tab.plan, path: "/w/draft.py" });
  });

  it("typing during the write keeps the tab dirty", async () => {
    const w = world();
    w.replies.write = async () => w.type("later");
    await saveTo(w.deps, w.tab.id, "/w/other-name.py");
    expect(w.tabNow()).toMatchObject({ text: "later", dirty: true, name: "other-name.py" });
  });

  it("a tab closed during the save is not brought back", async () => {
    const w = world();
    w.replies.write = async () => {
      w.state.tabs = [w.other];
    };
    await saveTo(w.deps, w.tab.id, "/w/draft.py");
    expect(w.state.tabs).toEqual([w.other]);
  });
});
