import { describe, expect, it } from "vitest";
import { applyPlanChange } from "./plan-change";
import type { HighlightResult, HighlightRow, PlanChange } from "./types";

const row = (line: number, text: string): HighlightRow => ({ line, spans: [{ text, role: "plain" }] });
const planOf = (...texts: string[]): HighlightResult => ({ total_lines: texts.length, rows: texts.map((t, i) => row(i, t)) });
const change = (first: number, tail: number, texts: string[], total: number): PlanChange => ({
  base: 1,
  first,
  tail,
  total_lines: total,
  rows: texts.map((t, k) => row(first + k, t)),
});

describe("applyPlanChange", () => {
  const held = planOf("a", "b", "c", "d");
  it.each([
    ["a row changed", change(1, 2, ["B"], 4), ["a", "B", "c", "d"]],
    ["a row added after the first", change(1, 2, ["b", "x"], 5), ["a", "b", "x", "c", "d"]],
    ["two rows joined", change(1, 1, ["bc"], 3), ["a", "bc", "d"]],
    ["the last row removed", change(3, 0, [], 3), ["a", "b", "c"]],
    ["a row added at the end", change(4, 0, ["e"], 5), ["a", "b", "c", "d", "e"]],
    ["every row", change(0, 0, ["z"], 1), ["z"]],
  ])("%s", (_, c, texts) => {
    expect(applyPlanChange(held, c)).toEqual(planOf(...texts));
  });

  it("keeps the rows that stayed and their places as they were, and numbers moved rows anew", () => {
    const same = applyPlanChange(held, change(1, 2, ["B"], 4))!;
    expect([same.rows[0], same.rows[2], same.rows[3]]).toEqual([held.rows[0], held.rows[2], held.rows[3]]);
    expect(same.rows[3]).toBe(held.rows[3]);
    const moved = applyPlanChange(held, change(1, 2, ["b", "x"], 5))!;
    expect(moved.rows[4]).not.toBe(held.rows[3]);
    expect(moved.rows[4].spans).toBe(held.rows[3].spans);
    expect(held).toEqual(planOf("a", "b", "c", "d"));
  });

  it.each([
    ["more rows kept than the plan has", change(3, 2, [], 5)],
    ["a count that does not add up", change(1, 2, ["B"], 5)],
    ["rows numbered for other lines", { ...change(1, 2, ["B"], 4), rows: [row(2, "B")] }],
  ])("refuses %s", (_, c) => {
    expect(applyPlanChange(held, c)).toBeNull();
  });
});
