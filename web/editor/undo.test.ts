import { describe, expect, it } from "vitest";
import { expandEntry, INVARIANT_ERROR, makeDiff, popSnapshot, UndoHistory, type UndoEntry } from "./undo";

function clock(start = 1_000_000) {
  let t = start;
  return { now: () => t, advance: (ms: number) => (t += ms) };
}

describe("makeDiff and expandEntry", () => {
  it.each([
    ["abcdef", "abXdef"],
    ["abc", "abcabc"],
    ["aaaa", "aa"],
    ["", "xyz"],
    ["xyz", ""],
    ["same", "same"],
    ["😀a", "😀b"],
  ])("rebuilds %j from %j", (newer, older) => {
    const d = makeDiff(newer, older, 2);
    expect(expandEntry(d, newer)).toEqual({ kind: "full", text: older, caret: 2 });
    if (d.kind === "diff") expect(d.start).toBeLessThanOrEqual(d.baseEnd);
  });

  it("refuses a stack whose newest entry is a diff", () => {
    const stack: UndoEntry[] = [makeDiff("a", "b", 0)];
    expect(() => popSnapshot(stack)).toThrow(INVARIANT_ERROR);
  });
});

describe("UndoHistory grouping", () => {
  // Each step: [text before the edit, pause before it in ms, forced]
  it.each([
    ["pauses of 400 ms join", [400, 400], 1],
    ["a pause of 401 ms begins a step", [400, 401], 2],
  ])("%s", (_n, pauses, steps) => {
    const c = clock();
    const h = new UndoHistory(c.now);
    h.record(1, { text: "", caret: 0 });
    for (const [i, p] of (pauses as number[]).entries()) {
      c.advance(p);
      h.record(1, { text: "abc".slice(0, i + 1), caret: i + 1 });
    }
    expect(h.peek(1)!.undo.length).toBe(steps);
    const first = h.undo(1, { text: "abc", caret: 3 })!;
    expect(first.text).toBe(steps === 1 ? "" : "ab");
  });

  it("forced edits stand alone and end the typing step before and after them", () => {
    const c = clock();
    const h = new UndoHistory(c.now);
    h.record(1, { text: "", caret: 0 });
    c.advance(100);
    h.record(1, { text: "a", caret: 1 }, true);
    c.advance(100);
    h.record(1, { text: "aF", caret: 2 });
    c.advance(100);
    h.record(1, { text: "aFb", caret: 3 });
    expect(h.undo(1, { text: "aFbc", caret: 4 })!.text).toBe("aF");
    expect(h.undo(1, { text: "aF", caret: 2 })!.text).toBe("a");
    expect(h.undo(1, { text: "a", caret: 1 })!.text).toBe("");
    expect(h.undo(1, { text: "", caret: 0 })).toBeNull();
  });

  it("typing right after an undo begins a new step, and every record empties redo", () => {
    const c = clock();
    const h = new UndoHistory(c.now);
    h.record(1, { text: "", caret: 0 });
    c.advance(50);
    h.undo(1, { text: "a", caret: 1 });
    c.advance(50);
    h.record(1, { text: "", caret: 0 });
    expect(h.peek(1)!.undo.length).toBe(1);
    expect(h.peek(1)!.redo.length).toBe(0);
    c.advance(50);
    h.undo(1, { text: "b", caret: 1 });
    h.redo(1, { text: "", caret: 0 });
    c.advance(50);
    h.record(1, { text: "b", caret: 1 }); // joins nothing, pushes nothing new but still empties redo
    expect(h.peek(1)!.redo.length).toBe(0);
  });

  it("keeps one entry for two records of the same text", () => {
    const h = new UndoHistory(clock().now);
    h.record(1, { text: "x", caret: 0 }, true);
    h.record(1, { text: "x", caret: 1 }, true);
    expect(h.peek(1)!.undo.length).toBe(1);
  });

  it("keeps 300 states and the tabs apart", () => {
    const h = new UndoHistory(clock().now);
    for (let i = 0; i <= 300; i++) h.record(1, { text: `t${i}`, caret: 0 }, true);
    h.record(2, { text: "other", caret: 0 }, true);
    let cur = "t301";
    let count = 0;
    for (;;) {
      const r = h.undo(1, { text: cur, caret: 0 });
      if (!r) break;
      cur = r.text;
      count++;
    }
    expect(count).toBe(300);
    expect(cur).toBe("t1");
    expect(h.undo(2, { text: "x", caret: 0 })!.text).toBe("other");
    h.drop(2);
    expect(h.peek(2)).toBeUndefined();
  });

  it("round-trips a seeded random history through undo-all and redo-all", () => {
    let seed = 12345;
    const rand = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const h = new UndoHistory(clock().now);
    const texts = ["hello world"];
    for (let i = 0; i < 120; i++) {
      const t = texts[texts.length - 1];
      const a = rand(t.length + 1);
      const b = a + rand(Math.min(5, t.length - a) + 1);
      const ins = "xyz😀\n".slice(0, rand(6));
      const next = t.slice(0, a) + ins + t.slice(b);
      if (next === t) continue; // an unchanged text adds no state
      h.record(7, { text: t, caret: a }, true);
      texts.push(next);
    }
    let cur = texts[texts.length - 1];
    for (let i = texts.length - 2; i >= 0; i--) {
      const r = h.undo(7, { text: cur, caret: 0 })!;
      expect(r.text).toBe(texts[i]);
      cur = r.text;
    }
    for (let i = 1; i < texts.length; i++) {
      const r = h.redo(7, { text: cur, caret: 0 })!;
      expect(r.text).toBe(texts[i]);
      cur = r.text;
    }
    const stack = h.peek(7)!.undo;
    expect(stack[stack.length - 1].kind).toBe("full");
    expect(stack.slice(0, -1).every((e) => e.kind === "diff")).toBe(true);
  });
});

describe("makeDiff on long texts", () => {
  it.each([
    [5000, 5000],
    [4096, 8192],
    [12_000, 3],
    [0, 9000],
  ])("finds the change with %i units before it and %i after", (before, after) => {
    const a = "x".repeat(before);
    const z = "y".repeat(after);
    const newer = a + "NEW" + z;
    const older = a + "old!" + z;
    const d = makeDiff(newer, older, 0);
    expect(d).toEqual({ kind: "diff", start: before, baseEnd: before + 3, mid: "old!", caret: 0 });
  });
});
