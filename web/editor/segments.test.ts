import { describe, expect, it } from "vitest";
import type { Diagnostic } from "./types";
import { clipPieces, cursorPieces, diagnosticsByLine, highlightPieces, matchPieces, squigglePieces, windowPieces } from "./segments";

const row = (...spans: [string, string][]) => ({ line: 0, spans: spans.map(([text, role]) => ({ text, role })) });

describe("highlightPieces", () => {
  it.each([
    ["a row that matches its line", "let x", row(["let", "keyword"], [" ", "plain"], ["x", "type"]), [
      { text: "let", cls: "r-kw" },
      { text: " ", cls: "r-plain" },
      { text: "x", cls: "r-type" },
    ]],
    ["a stale row", "let y", row(["let", "keyword"], [" x", "plain"]), [{ text: "let y", cls: "r-plain" }]],
    ["a missing row", "abc", undefined, [{ text: "abc", cls: "r-plain" }]],
    ["an unknown role", "ab", row(["ab", "mystery"]), [{ text: "ab" }]],
    ["a role inherited from Object", "ab", row(["ab", "toString"]), [{ text: "ab" }]],
    ["a malformed row", "ab", { line: 0, spans: null } as never, [{ text: "ab", cls: "r-plain" }]],
  ])("%s", (_n, line, r, pieces) => {
    expect(highlightPieces(line, r)).toEqual(pieces);
  });
});

describe("squigglePieces", () => {
  it.each([
    ["no ranges", "abc", [], [{ text: "abc" }]],
    ["one range", "abcdef", [[1, 3]], [{ text: "a" }, { text: "bc", cls: "diag-err" }, { text: "def" }]],
    ["past the end: one blank after the text", "abc", [[5, 9]], [{ text: "abc" }, { text: " ", cls: "diag-err" }]],
    ["empty range", "abc", [[1, 1]], [{ text: "a" }, { text: " ", cls: "diag-err" }, { text: "bc" }]],
    ["negative columns count as 0", "abc", [[-4, 1]], [{ text: "a", cls: "diag-err" }, { text: "bc" }]],
    ["overlap drawn from where the previous ended", "abcdef", [[3, 5], [1, 4]], [
      { text: "a" },
      { text: "bcd", cls: "diag-err" },
      { text: "e", cls: "diag-err" },
      { text: "f" },
    ]],
  ])("%s", (_n, line, ranges, pieces) => {
    const rs = (ranges as number[][]).map(([start_col, end_col]) => ({ start_col, end_col }));
    expect(squigglePieces(line, rs)).toEqual(pieces);
  });

  it("groups diagnostics by line in the given order", () => {
    const d = (line: number, s: number): Diagnostic => ({ line, start_col: s, end_col: s + 1, severity: "error", message: "" });
    const map = diagnosticsByLine([d(2, 5), d(0, 1), d(2, 3)]);
    expect(map.get(2)).toEqual([{ start_col: 5, end_col: 6 }, { start_col: 3, end_col: 4 }]);
    expect(map.has(1)).toBe(false);
  });
});

describe("match and cursor pieces cover the whole text", () => {
  it("marks the active match", () => {
    expect(matchPieces("a b a", [{ start: 0, end: 1 }, { start: 4, end: 5 }], 1)).toEqual([
      { text: "a", cls: "m" },
      { text: " b " },
      { text: "a", cls: "m-active" },
      { text: "" },
    ]);
  });

  it("draws carets and ranges sorted by start", () => {
    const pieces = cursorPieces("abcdef", [{ anchor: 5, head: 3 }, { anchor: 1, head: 1 }]);
    expect(pieces).toEqual([
      { text: "a" },
      { text: "", cls: "mc-caret" },
      { text: "bc" },
      { text: "de", cls: "mc-sel" },
      { text: "f" },
    ]);
    expect(pieces.map((p) => p.text).join("")).toBe("abcdef");
  });

  it("keeps overlapping ranges aligned with the text", () => {
    const pieces = cursorPieces("abcdef", [{ anchor: 1, head: 4 }, { anchor: 2, head: 5 }]);
    expect(pieces.map((p) => p.text).join("")).toBe("abcdef");
  });
});

describe("clipPieces keeps the pieces that meet a range and merges the rest into plain runs", () => {
  const pieces = [
    { text: "ab", cls: "r-kw" },
    { text: "cd" },
    { text: "", cls: "mc-caret" },
    { text: "ef", cls: "r-str" },
    { text: "gh", cls: "r-num" },
  ];
  it.each([
    ["one range in the middle", [[3, 5]], [{ text: "ab" }, { text: "cd" }, { text: "", cls: "mc-caret" }, { text: "ef", cls: "r-str" }, { text: "gh" }]],
    ["nothing in range", [[20, 30]], [{ text: "abcdefgh" }]],
    ["a range at the caret only", [[4, 4]], [{ text: "abcd" }, { text: "", cls: "mc-caret" }, { text: "efgh" }]],
    ["two ranges", [[0, 1], [7, 8]], [{ text: "ab", cls: "r-kw" }, { text: "cdef" }, { text: "gh", cls: "r-num" }]],
    ["no ranges", [], [{ text: "abcdefgh" }]],
  ])("%s", (_what, ranges, expected) => {
    const out = clipPieces(pieces, ranges as [number, number][]);
    expect(out).toEqual(expected);
    expect(out.map((p) => p.text).join("")).toBe("abcdefgh");
  });
});

describe("windowPieces keeps the part of the pieces between two offsets", () => {
  // "ab\ncd\nef": a selection from inside the first line into the second, a caret at the third's start.
  const text = "ab\ncd\nef";
  const pieces = cursorPieces(text, [
    { anchor: 1, head: 4 },
    { anchor: 6, head: 6 },
  ]);
  it.each([
    ["the whole text", 0, 8, [{ text: "a" }, { text: "b\nc", cls: "mc-sel" }, { text: "d\n" }, { text: "", cls: "mc-caret" }, { text: "ef" }]],
    ["from the second line: the selection cut where the window starts", 3, 8, [{ text: "c", cls: "mc-sel" }, { text: "d\n" }, { text: "", cls: "mc-caret" }, { text: "ef" }]],
    ["the first line only", 0, 3, [{ text: "a" }, { text: "b\n", cls: "mc-sel" }]],
    ["a caret at the window's end is kept", 3, 6, [{ text: "c", cls: "mc-sel" }, { text: "d\n" }, { text: "", cls: "mc-caret" }]],
    ["an empty window", 8, 8, []],
  ])("%s", (_what, from, to, expected) => {
    const out = windowPieces(pieces, from, to);
    expect(out).toEqual(expected);
    expect(out.map((p) => p.text).join("")).toBe(text.slice(from, to));
  });
});
