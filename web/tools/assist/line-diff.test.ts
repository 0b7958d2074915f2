import { describe, expect, it } from "vitest";
import { lineDiff, maxDiffLines } from "./line-diff";

const rows = (d: ReturnType<typeof lineDiff>) => d.rows.map((r) => `${r.type} ${r.text}`);

describe("lineDiff", () => {
  it.each([
    ["a\nb", "a\nc", ["same a", "del b", "add c"], 1, 1],
    ["a\nb", "a\nb", ["same a", "same b"], 0, 0],
    ["a\nb", "", ["del a", "del b", "add "], 1, 2],
    ["a\nb\n", "a\nb", ["same a", "same b", "del "], 0, 1],
    ["x\na\ny", "a", ["del x", "same a", "del y"], 0, 2],
    ["a", "x\na\ny", ["add x", "same a", "add y"], 2, 0],
    [" a", "a", ["del  a", "add a"], 1, 1],
  ])("%j against %j", (original, proposed, expected, add, del) => {
    const d = lineDiff(original, proposed);
    expect(rows(d)).toEqual(expected);
    expect([d.add, d.del, d.tooBig]).toEqual([add, del, false]);
  });

  const lines = (n: number, tag: string) => Array.from({ length: n }, (_, i) => `${tag}${i % 7}`).join("\n");

  it("diffs 1500 lines on each side row by row", () => {
    const d = lineDiff(lines(maxDiffLines, "a"), lines(maxDiffLines, "b"));
    expect(d.tooBig).toBe(false);
    expect([d.add, d.del]).toEqual([1500, 1500]);
    // A changed line shows its old form first.
    expect(d.rows[0].type).toBe("del");
  });

  it.each([
    [lines(1501, "a"), "x", 1, 1501],
    ["x", lines(1501, "a"), 1501, 1],
  ])("gives only the line counts past 1500 lines on either side", (original, proposed, add, del) => {
    expect(lineDiff(original, proposed)).toEqual({ rows: [], add, del, tooBig: true });
  });
});
