import { describe, expect, it } from "vitest";
import type { EditorTab } from "../../editor/types";
import { plainPlan } from "../../editor/types";
import { missingPack, packListAfter, tabsOfPack } from "./install";

describe("packListAfter", () => {
  it.each([
    [["typescript", "json"], "python", true, ["typescript", "json", "python"]],
    [["typescript", "json"], "typescript", true, ["typescript", "json"]],
    [["json", "json", "yaml"], "css", true, ["json", "yaml", "css"]],
    [["json", "yaml", "json"], "json", false, ["yaml"]],
    [["json"], "python", false, ["json"]],
    [[], "go", true, ["go"]],
  ])("%j %s install=%s gives %j", (list, id, install, out) => {
    expect(packListAfter(list, id, install)).toEqual(out);
  });

  it("removing and adding again puts the package last", () => {
    const all = ["typescript", "json", "yaml"];
    expect(packListAfter(packListAfter(all, "typescript", false), "typescript", true)).toEqual(["json", "yaml", "typescript"]);
  });
});

const tab = (id: number, name: string, path?: string): EditorTab => ({
  id, name, path, text: "", plan: plainPlan(""), language: "", eol: "LF", encoding: "UTF-8", dirty: false,
});

describe("tabsOfPack", () => {
  it("matches by path, or by name while unsaved, in tab order", () => {
    const tabs = [tab(1, "a.tsx", "/w/a.tsx"), tab(2, "b.py", "/w/b.py"), tab(3, "untitled-1.txt"), tab(4, "x.JS"), tab(5, "c.h", "/w/c.h")];
    expect(tabsOfPack(tabs, "typescript").map((t) => t.id)).toEqual([1, 4]);
    expect(tabsOfPack(tabs, "c").map((t) => t.id)).toEqual([5]);
    expect(tabsOfPack(tabs, "cpp")).toEqual([]);
  });
});

describe("missingPack", () => {
  it.each([
    ["untitled-1.txt", undefined, [], undefined],
    ["main.py", undefined, ["typescript"], "Python"],
    ["main.py", undefined, ["python"], undefined],
    ["x", "/w/MAIN.PY", [], "Python"],
    ["Makefile", "/w/Makefile", [], undefined],
  ])("%s (path %s) with %j installed: %s", (name, path, installed, pack) => {
    expect(missingPack(tab(1, name, path), installed)?.name).toBe(pack);
  });
});
