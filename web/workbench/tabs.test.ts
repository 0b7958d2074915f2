import { describe, expect, it } from "vitest";
import { plainPlan, planText } from "../editor/types";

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
