import { describe, expect, it } from "vitest";
import { plainPlan, planText, sharePlanText, type EditorTab, type TabPatch } from "./types";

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

describe("sharePlanText", () => {
  const planOf = (rows: string[][]) => ({ total_lines: rows.length, rows: rows.map((spans, line) => ({ line, spans: spans.map((text) => ({ text, role: "plain" })) })) });
  it.each([
    ["pieces of every line", "let a = 1;\n\nb", [["let", " a = 1;"], [""], ["b"]]],
    ["a CR left before a line end", "a\r\nb\n", [["a"], ["b"]]],
    ["a plan of another text", "abc\ndef", [["abc"], ["xyz"]]],
    ["a plan of more rows", "abc", [["abc"], ["d"]]],
  ])("keeps the plan's pieces as they were: %s", (_, text, rows) => {
    const plan = planOf(rows);
    expect(sharePlanText(plan, text)).toEqual(planOf(rows));
  });
});
