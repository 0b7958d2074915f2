// @vitest-environment jsdom
// The folder tree's listings over a backend whose replies the test holds and settles in any order.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DirEntry } from "../../platform/replies";
import { SideDock, type SideDockProps } from "./SideDock";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const held = vi.hoisted(() => [] as { path: string; resolve(v: DirEntry[]): void; reject(e: unknown): void }[]);
vi.mock("../../platform/api", () => ({
  apiListDir: (path: string) => new Promise((resolve, reject) => held.push({ path, resolve, reject })),
}));

const entry = (path: string, is_dir = false): DirEntry => ({ name: path.split("/").pop()!, path, is_dir });
/** Settles the first held listing of `path`, or its last one. */
const settle = (path: string, list: DirEntry[] | Error, last = false) =>
  act(async () => {
    const i = held.indexOf(held.filter((h) => h.path === path).at(last ? -1 : 0)!);
    const [h] = held.splice(i, 1);
    if (list instanceof Error) h.reject(list);
    else h.resolve(list);
  });

let root: Root;
let el: HTMLDivElement;
const props: SideDockProps = {
  panel: "files", tabs: [], activeId: 0, outline: [], rootFolder: null, canFiles: true,
  onOpenFile() {}, onOpenRefused() {}, onOpenFolder() {}, onSelectTab() {}, onJump() {},
};
const draw = (p: Partial<SideDockProps>) => act(() => root.render(<SideDock {...props} {...p} />));
const names = () => [...el.querySelectorAll(".trow-name")].map((n) => n.textContent);
const click = (name: string) =>
  act(() => [...el.querySelectorAll<HTMLElement>(".trow")].find((r) => r.textContent === name)!.click());

beforeEach(() => {
  held.length = 0;
  el = document.createElement("div");
  root = createRoot(el);
});
afterEach(() => act(() => root.unmount()));

describe("root listing", () => {
  it.each([
    ["the new folder's reply last", ["/a", "/b"]],
    ["the old folder's reply last", ["/b", "/a"]],
  ])("shows the folder opened last with %s", async (_, order) => {
    await draw({ rootFolder: "/a" });
    await draw({ rootFolder: "/b" });
    expect(held.map((h) => h.path)).toEqual(["/a", "/b"]);
    for (const path of order) await settle(path, [entry(path + path)]);
    expect(names()).toEqual(["b"]);
    expect(held).toEqual([]);
  });

  it("keeps the previous listing until the reply, and a failed listing leaves the body empty", async () => {
    await draw({ rootFolder: "/a" });
    await settle("/a", [entry("/a/one"), entry("/a/two")]);
    await draw({ rootFolder: "/b" });
    expect(names()).toEqual(["one", "two"]);
    await settle("/b", new Error("denied"));
    expect(names()).toEqual([]);
  });

  it("drops the reply of a listing asked before the panel was switched away", async () => {
    await draw({ rootFolder: "/a" });
    await draw({ rootFolder: "/a", panel: "outline" });
    await draw({ rootFolder: "/a" });
    await settle("/a", [entry("/a/fresh")], true);
    await settle("/a", [entry("/a/stale")]);
    expect(names()).toEqual(["fresh"]);
  });
});

describe("folder rows", () => {
  it("list their children once, at the first expansion", async () => {
    await draw({ rootFolder: "/r" });
    await settle("/r", [entry("/r/src", true)]);
    await click("src");
    await settle("/r/src", [entry("/r/src/a.ts")]);
    expect(names()).toEqual(["src", "a.ts"]);
    await click("src");
    expect(names()).toEqual(["src"]);
    await click("src");
    expect(names()).toEqual(["src", "a.ts"]);
    expect(held).toEqual([]);
  });
});

// Regression: a name of Latin-1 bytes was listed with U+FFFD in its path, so a click opened nothing,
// or the file really named with U+FFFD beside it.
describe("entries whose names are not UTF-8", () => {
  it("are refused with the reason, and never open or list the path they show", async () => {
    const opened: string[] = [], refused: string[] = [];
    await draw({ rootFolder: "/r", onOpenFile: (p) => opened.push(p), onOpenRefused: (why) => refused.push(why) });
    const bad = (path: string, is_dir = false): DirEntry => ({ ...entry(path, is_dir), invalid_utf8: true });
    await settle("/r", [bad("/r/d\uFFFDr", true), bad("/r/caf\uFFFD.txt"), entry("/r/caf\uFFFD.txt"), bad("/r/caf\uFFFD.txt")]);
    expect(names()).toEqual(["d\uFFFDr", "caf\uFFFD.txt", "caf\uFFFD.txt", "caf\uFFFD.txt"]);
    for (const row of el.querySelectorAll<HTMLElement>(".trow")) act(() => row.click());
    expect(opened).toEqual(["/r/caf\uFFFD.txt"]);
    expect(held).toEqual([]);
    expect(refused).toEqual([
      "/r/d\uFFFDr: the folder's name is not valid UTF-8 (shown with \uFFFD), so it cannot be listed here; rename it to list it",
      "/r/caf\uFFFD.txt: the file's name is not valid UTF-8 (shown with \uFFFD), so it cannot be opened here; rename it to open it",
      "/r/caf\uFFFD.txt: the file's name is not valid UTF-8 (shown with \uFFFD), so it cannot be opened here; rename it to open it",
    ]);
  });
});

describe("a folder of 50,000 entries", () => {
  const big = Array.from({ length: 50000 }, (_, i) => entry(`/r/big/f${i}`));
  const body = () => el.querySelector<HTMLElement>(".dock-body")!;

  it("draws a bounded number of rows, the ones scrolled to, and keeps rows nested under it", async () => {
    await draw({ rootFolder: "/r" });
    await settle("/r", [entry("/r/big", true), entry("/r/z.txt")]);
    await click("big");
    await settle("/r/big", [entry("/r/big/sub", true), ...big]);
    expect(names()).toEqual(["big", "sub", ...Array.from({ length: 18 }, (_, i) => `f${i}`)]);
    // Spacers stand for the rows not drawn, so the scroll bar is that of the whole tree.
    const spacers = [...body().children].filter((c) => !c.classList.contains("trow")) as HTMLElement[];
    expect(spacers.map((s) => s.style.height)).toEqual([`${(50003 - 20) * 22}px`]);
    Object.defineProperty(body(), "clientHeight", { value: 220, configurable: true });
    body().scrollTop = 22 * 30000;
    await act(() => body().dispatchEvent(new Event("scroll")));
    // Row 30000 is f29998 (after "big" and "sub").
    expect(names()).toEqual(Array.from({ length: 50 }, (_, i) => `f${29978 + i}`));
    // The end of the tree: the last entries and the file after the folder.
    body().scrollTop = 22 * 50003;
    await act(() => body().dispatchEvent(new Event("scroll")));
    expect(names().slice(-3)).toEqual(["f49998", "f49999", "z.txt"]);
    // A folder expanded inside keeps its place among the 50,000.
    body().scrollTop = 0;
    await act(() => body().dispatchEvent(new Event("scroll")));
    await click("sub");
    await settle("/r/big/sub", [entry("/r/big/sub/inner.ts")]);
    expect(names().slice(0, 4)).toEqual(["big", "sub", "inner.ts", "f0"]);
    const depth = (name: string) =>
      [...el.querySelectorAll<HTMLElement>(".trow")].find((r) => r.textContent === name)!.style.paddingLeft;
    expect(["big", "sub", "inner.ts", "f0"].map(depth)).toEqual(["8px", "20px", "32px", "20px"]);
  });

  it("drops a listing that arrives after a new root list", async () => {
    await draw({ rootFolder: "/r" });
    await settle("/r", [entry("/r/big", true)]);
    await click("big");
    await draw({ rootFolder: "/s" });
    await settle("/s", [entry("/r/big", true)]);
    await settle("/r/big", big.slice(0, 3));
    expect(names()).toEqual(["big"]);
    // The new list's folder is asked afresh.
    await click("big");
    await settle("/r/big", big.slice(0, 1));
    expect(names()).toEqual(["big", "f0"]);
  });
});

describe("the outline", () => {
  const outline = Array.from({ length: 5000 }, (_, i) => ({ name: `s${i}`, kind: "fn" as const, line: i }));
  const body = () => el.querySelector<HTMLElement>(".dock-body")!;

  it("draws only the rows in view and around it, and the ones scrolled to", async () => {
    await draw({ panel: "outline", outline });
    expect(names()).toEqual(Array.from({ length: 20 }, (_, i) => `s${i}`));
    // The box keeps the height of every row, so the scroll bar is that of the whole list.
    const spacers = [...body().children].filter((c) => !c.classList.contains("trow")) as HTMLElement[];
    expect(spacers.map((s) => s.style.height)).toEqual([`${(5000 - 20) * 22}px`]);
    Object.defineProperty(body(), "clientHeight", { value: 220, configurable: true });
    body().scrollTop = 22 * 1000;
    await act(() => body().dispatchEvent(new Event("scroll")));
    expect(names()).toEqual(Array.from({ length: 50 }, (_, i) => `s${980 + i}`));
  });
});
