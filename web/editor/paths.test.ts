import { describe, expect, it } from "vitest";
import { baseName, tabKey } from "./paths";

describe("baseName", () => {
  it.each([
    ["/home/u/a.ts", "a.ts"],
    ["C:\\work\\b.py", "b.py"],
    ["mixed/dir\\c.go", "c.go"],
    ["plain.txt", "plain.txt"],
    ["/home/u/", "/home/u/"],
    ["C:\\work\\", "C:\\work\\"],
  ])("%s -> %s", (path, name) => {
    expect(baseName(path)).toBe(name);
  });
});

describe("tabKey", () => {
  it.each([
    [{ id: 1, path: "/src/a.ts", name: "a.ts" }, "/src/a.ts"],
    [{ id: 2, name: "Untitled-1" }, "Untitled-1"],
    [{ id: 3, path: "", name: "b.ts" }, ""],
  ])("%o -> %s", (tab, key) => {
    expect(tabKey(tab)).toBe(key);
  });
});
