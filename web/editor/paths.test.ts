import { describe, expect, it } from "vitest";
import { baseName } from "./paths";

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
