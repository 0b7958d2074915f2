import { describe, expect, it } from "vitest";
import { plainPlan, planText } from "../editor/types";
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

describe("plainPlan", () => {
  it.each([
    ["", 1, [""]],
    ["a\n", 2, ["a", ""]],
    ["a\n\nb", 3, ["a", "", "b"]],
  ])("%j has %i rows of one plain piece each, and reads back as the text", (text, n, rows) => {
    const plan = plainPlan(text);
    expect(plan.total_lines).toBe(n);
    expect(plan.rows).toEqual(rows.map((t, line) => ({ line, spans: [{ text: t, role: "plain" }] })));
    expect(planText(plan)).toBe(text);
  });
});
