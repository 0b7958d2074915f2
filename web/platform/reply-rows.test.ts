import { describe, expect, it } from "vitest";

import { packedBuffers, packReply, unpackReply } from "./reply-rows";

const row = (line: number, ...spans: [string, string][]) => ({ line, spans: spans.map(([text, role]) => ({ text, role })) });

// Each value as JSON.parse gives it, packed and built back.
const roundTrip = async (value: unknown, give?: () => Promise<void>) => {
  const json = JSON.stringify(value);
  const packed = packReply(JSON.parse(json));
  const back = await unpackReply(structuredClone(packed), give);
  expect(back).toEqual(JSON.parse(json));
  return packed;
};

describe("large replies' rows", () => {
  it("come back as they were, packed only where a list is rows of pieces", async () => {
    const plan = { total_lines: 3, rows: [row(0, ["const", "keyword"], [" x = 1;", "plain"]), row(1), row(2, ["😀 \ud83d", "string"])] };
    const cases: [string, unknown, number][] = [
      ["a file as read", { path: "/a.ts", text: "const x = 1;\n\n😀", plan, invalid_utf8: true }, 1],
      ["a whole plan", plan, 1],
      ["a change", { change: { base: 3, first: 1, tail: 0, total_lines: 2, rows: [row(1, ["b", "plain"])] }, diagnostics: [], revision: 4 }, 1],
      ["the rows alone", plan.rows, 1],
      ["two plans", [plan, { plan }], 2],
      ["a row with another key", { rows: [row(0, ["a", "plain"]), { ...row(1), extra: 1 }] }, 0],
      ["a piece with another key", { rows: [{ line: 0, spans: [{ text: "a", role: "plain", more: 2 }] }] }, 0],
      ["a piece that is not text", { rows: [{ line: 0, spans: [{ text: 5, role: "plain" }] }] }, 0],
      ["no rows", { rows: [], diagnostics: [{ line: 0, start_col: 0, end_col: 1, severity: "error", message: "m" }] }, 0],
      ["plain values", ["a", 1, null, true, { x: [[]] }], 0],
    ];
    for (const [what, value, lists] of cases) {
      const packed = await roundTrip(value);
      expect(packed.rows.length, what).toBe(lists);
    }
  });

  it("a key named __proto__ stays a key", async () => {
    const back = (await unpackReply(packReply(JSON.parse('{"__proto__":{"rows":[{"line":0,"spans":[]}]}}')))) as object;
    expect(Object.getPrototypeOf(back)).toBe(Object.prototype);
    expect(Object.keys(back)).toEqual(["__proto__"]);
  });

  it("are built a slice at a time, a line of many pieces too, and their numbers cross without a copy", async () => {
    const many = Array.from({ length: 30_000 }, (_, i) => row(i, ["x".repeat(i % 7), "plain"], [String(i), i % 2 ? "number" : "comment"]));
    const long = [{ line: 0, spans: Array.from({ length: 150_000 }, (_, i) => ({ text: String(i % 10), role: "number" })) }];
    // 65,536 pieces (a row counting as one) a step.
    const cases: [string, unknown[], number][] = [
      ["30,000 rows of two pieces", many, 1],
      ["one row of 150,000 pieces", long, 2],
    ];
    let packed;
    for (const [what, rows, steps] of cases) {
      let gives = 0;
      packed = await roundTrip({ total_lines: rows.length, rows }, async () => void gives++);
      expect(gives, what).toBe(steps);
    }
    packed = await roundTrip({ total_lines: many.length, rows: many });
    expect(packedBuffers(packed)).toHaveLength(4);
    expect(packed.rows[0].roleNames).toEqual(["plain", "comment", "number"]);
  });
});
