import { describe, expect, it } from "vitest";
import { plainPlan, planText, type EditorTab, type TabPatch } from "./types";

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

describe("TabPatch", () => {
  it("takes no text and no dirty mark, not even from a value of a wider type", () => {
    const wide: Partial<EditorTab> = { name: "b.ts", text: "x", dirty: true };
    // @ts-expect-error only the edit commit step writes a tab's text and its dirty mark
    const patch: TabPatch = wide;
    expect(patch.name).toBe("b.ts");
  });
});
