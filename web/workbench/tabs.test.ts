import { describe, expect, it } from "vitest";
import { tabKey } from "./tabs";

describe("tabKey", () => {
  it.each([
    [{ id: 1, path: "/src/a.ts", name: "a.ts" }, "/src/a.ts"],
    [{ id: 2, name: "Untitled-1" }, "Untitled-1"],
    [{ id: 3, path: "", name: "b.ts" }, ""],
  ])("%o -> %s", (tab, key) => {
    expect(tabKey(tab)).toBe(key);
  });
});
