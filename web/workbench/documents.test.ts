// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { plainPlan, type EditorTab } from "../editor/types";
import { closeTabIn, createDropHandler, mayQuit, quitQuestion, tabFromFile, withCoreInfo } from "./documents";
import { checked } from "../platform/replies";
import { sampleDocument } from "./sample";
import { untitledTab } from "./tabs";

const tabs = (...names: string[]) => names.map((n) => untitledTab(n));
const names = (ts: EditorTab[]) => ts.map((t) => t.name);

describe("closing a tab", () => {
  const five = tabs("a", "b", "c", "d", "e");
  const [a, , c, , e] = five;

  it.each([
    ["the active third of five: the rightmost becomes active", c.id, c.id, ["a", "b", "d", "e"], e.id],
    ["an inactive one: the active stays", a.id, c.id, ["b", "c", "d", "e"], c.id],
    ["the active last one: the new last becomes active", e.id, e.id, ["a", "b", "c", "d"], five[3].id],
    ["an id no tab has: nothing removed, the active stays", 999, c.id, ["a", "b", "c", "d", "e"], c.id],
    ["an unknown active id: the rightmost becomes active", 999, 999, ["a", "b", "c", "d", "e"], e.id],
  ])("%s", (_, target, activeId, left, active) => {
    const r = closeTabIn({ tabs: five, activeId }, target);
    expect(names(r.tabs)).toEqual(left);
    expect(r.activeId).toBe(active);
  });

  it("the only tab leaves a fresh clean untitled-1.txt", () => {
    const [only] = tabs("x.ts");
    const r = closeTabIn({ tabs: [{ ...only, dirty: true }], activeId: only.id }, only.id);
    expect(r.tabs).toEqual([
      { id: r.activeId, path: undefined, name: "untitled-1.txt", text: "", plan: plainPlan(""), language: "Plain Text", eol: "LF", encoding: "UTF-8", dirty: false },
    ]);
    expect(r.activeId).toBeGreaterThan(only.id);
  });
});

describe("the start-up reply", () => {
  const info = { version: "0.1.0", language: "TypeScript React", eol: "CRLF", encoding: "UTF-8", plan: plainPlan("backend\ncopy") };

  it("replaces the first tab's document, keeping its id, name, path and dirty flag", () => {
    const [first, other] = tabs("App.tsx", "b");
    const [got, untouched] = withCoreInfo([first, other], first.id, info);
    expect(got).toEqual({ ...first, text: "backend\ncopy", plan: info.plan, eol: "CRLF", language: "TypeScript React" });
    expect(untouched).toBe(other);
  });

  it("leaves an edited first tab alone, and a closed one", () => {
    const [first] = tabs("App.tsx");
    const edited = { ...first, text: "typed", dirty: true };
    expect(withCoreInfo([edited], first.id, info)).toEqual([edited]);
    const [other] = tabs("b");
    expect(withCoreInfo([other], first.id, info)).toEqual([other]);
  });
});

describe("opening a file's reply", () => {
  const file = { path: "/w/src/main.py", text: "x = 1\n", language: "Python", eol: "CRLF", encoding: "UTF-8", plan: sampleDocument.plan };

  it("makes a clean tab named after the path, with the reply's plan while its package is installed", () => {
    const t = tabFromFile(file, ["python"]);
    expect(t).toMatchObject({ path: file.path, name: "main.py", text: file.text, plan: file.plan, language: "Python", eol: "CRLF", dirty: false });
    expect(t.diagnostics).toBeUndefined();
  });

  it("gives the plain plan when the package is removed", () => {
    expect(tabFromFile(file, ["json"]).plan).toEqual(plainPlan(file.text));
  });

  it("marks a tab whose file was not valid UTF-8, and only that one", () => {
    expect(tabFromFile({ ...file, text: "caf\uFFFD", invalid_utf8: true }, ["python"]).invalidUtf8).toBe(true);
    expect("invalidUtf8" in tabFromFile(file, ["python"])).toBe(false);
  });

  it.each([
    ["without the mark", {}, true],
    ["with the mark", { invalid_utf8: true }, true],
    ["with a mark that is no boolean", { invalid_utf8: 1 }, false],
  ])("checks the reply %s", (_n, extra, ok) => {
    const reply = { ...file, ...extra };
    if (ok) expect(checked("read_file", reply)).toBe(reply);
    else expect(() => checked("read_file", reply)).toThrow();
  });
});

describe("drops", () => {
  const setup = () => {
    let now = 1000;
    const opened: string[] = [];
    const toasts: string[] = [];
    const drop = createDropHandler((p) => opened.push(p), (t) => toasts.push(t), () => now);
    return { drop, opened, toasts, at: (t: number) => (now = t) };
  };

  it("opens each path in order and says what it opens", () => {
    const d = setup();
    d.drop({ payload: { type: "drop", paths: ["/a/one.py", "/a/two.rs"] } });
    d.at(2000);
    d.drop({ payload: { type: "drop", paths: ["C:\\x\\three.go"] } });
    d.at(3000);
    d.drop({ payload: { type: "drop" } });
    expect(d.opened).toEqual(["/a/one.py", "/a/two.rs", "C:\\x\\three.go"]);
    expect(d.toasts).toEqual(["Opening 2 files", "Opening three.go", "Opening 0 files"]);
  });

  it("takes a drop seen by both listeners once, and ignores other event types", () => {
    const d = setup();
    d.drop({ payload: { type: "enter", paths: ["/a"] } });
    d.drop({ payload: { type: "drop", paths: ["/a"] } });
    d.at(1149);
    d.drop({ payload: { type: "drop", paths: ["/a"] } });
    d.at(1150);
    d.drop({ payload: { type: "drop", paths: ["/b"] } });
    expect(d.opened).toEqual(["/a", "/b"]);
  });
});

describe("the quit question", () => {
  afterEach(() => vi.restoreAllMocks());
  const dirty = tabs("a.ts", "b.ts");

  it("names one file, or counts several", () => {
    expect(quitQuestion(dirty.slice(0, 1))).toBe('"a.ts" has unsaved changes. Quit without saving?');
    expect(quitQuestion(dirty)).toBe("2 files have unsaved changes. Quit without saving?");
  });

  it("falls back to the browser's confirm box when the message box fails, and keeps the window when that fails too", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const failing = () => Promise.reject("no dialog");
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    expect(await mayQuit(dirty, failing)).toBe(true);
    expect(confirm).toHaveBeenCalledWith("2 files have unsaved changes. Quit without saving?");
    confirm.mockImplementation(() => {
      throw new Error("blocked");
    });
    expect(await mayQuit(dirty, failing)).toBe(false);
    expect(await mayQuit(dirty, async () => false)).toBe(false);
  });
});
