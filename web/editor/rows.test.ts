import { describe, expect, it } from "vitest";
import {
  buildRowPrefix,
  computeLineStarts,
  computeRenderWindow,
  followScroll,
  guessCell,
  lineToFirstRow,
  offsetAtColumn,
  offsetToRowCol,
  rowColAt,
  rowToLine,
  viewportOf,
  wrapRowCol,
  wrapRowCount,
  wrapRowStarts,
  type RowMetrics,
} from "./rows";

describe("wrapRowCount", () => {
  it.each([
    ["aaa bbb ccc", 8, 2],
    ["aaaaaaaa", 8, 1],
    ["aaaaaaaaaa", 8, 2],
    ["", 8, 1],
    ["abcdefghij", 1, 3], // never narrower than 4 columns
    ["a b c d e f g h i", 4, 5],
    ["aaaaaaaaaaaaaaaaaaaa", 8, 3],
    ["ab\tcd\tef\tgh", 4, 4], // each tab runs to the row's end and hangs there
  ])("%j at %i columns is %i rows", (line, C, rows) => {
    expect(wrapRowCount(line, C)).toBe(rows);
  });
});

// Where the browser ends the rows of a pre-wrap text that may break anywhere, at whole columns.
describe("wrapRowStarts follows the browser's wrapping", () => {
  const x = (k: number) => "x".repeat(k);
  it.each([
    // Tabs advance to the next stop of 4 columns, from the row's start.
    ["a tab-indented line 2 shorter than the row", "\t" + "abcd ".repeat(15) + "ab", 80, [0, 76]],
    ["a word after a tab that does not fit moves to the next row", "\t" + x(78), 80, [0, 1]],
    ["a tab-indented line that fits", "\t" + x(76), 80, [0]],
    ["a tab after text goes to its stop", "ab\t" + x(77), 80, [0, 3]],
    ["two tabs", "\t\t" + x(72), 80, [0]],
    ["a tab on a row of its own", "abc\tdefg", 4, [0, 4]],
    // Wide characters count two columns, and a row may end between them.
    ["CJK", "中".repeat(41), 80, [0, 40]],
    ["CJK that fits", "中".repeat(40), 80, [0]],
    ["CJK after a word", x(78) + "中文", 80, [0, 79]],
    ["no break before CJK closing punctuation", x(77) + "中。", 80, [0, 77]],
    ["emoji", "😀".repeat(41), 80, [0, 80]],
    ["an emoji with a skin tone is one cluster", x(79) + "👍🏽", 80, [0, 79]],
    ["a combining mark adds nothing", "e\u0301".repeat(80), 80, [0]],
    // Blanks hang past the row's end.
    ["a blank at the row's end", "aaaa bbbb", 4, [0, 5]],
    ["blanks at the row's end", "aaaa   bbbb", 4, [0, 7]],
    // The engines' table for pairs of ASCII characters.
    ["after a hyphen", "aaaa-bbbb", 6, [0, 5]],
    ["after a hyphen before a digit, after a letter", "aaaa-1234", 6, [0, 5]],
    ["not after a minus sign", "((((-1234", 6, [0, 6]],
    ["not after a hyphen before a closing bracket", "aaaa-)bbb", 6, [0, 6]],
    ["before an opening bracket after a comma", "aaaa,(bbb", 6, [0, 5]],
    ["not before an opening bracket after a letter", "aaaa(bbbb", 6, [0, 6]],
    ["not after a full stop or a slash", "aa.bb/cc.dd", 6, [0, 6]],
    ["after a question mark", "aaa?bbbbb", 6, [0, 4]],
  ])("%s", (_what, line, C, starts) => {
    expect(wrapRowStarts(line, C)).toEqual(starts);
    expect(wrapRowCount(line, C)).toBe(starts.length);
  });

  it.each([
    // An emoji drawn 2.07 columns wide: 38 of them fit in 80 columns, 39 do not.
    ["😀".repeat(38), 1],
    ["😀".repeat(39), 2],
    // A CJK character drawn one column wide (no CJK font) keeps to one column.
    ["中".repeat(80), 1],
  ])("measured widths: %j is %i rows", (line, rows) => {
    const m: RowMetrics = { width: 80, tab: 4, cell: (c) => (c === "😀" ? 2.07 : 1) };
    expect(wrapRowCount(line, m)).toBe(rows);
  });
});

describe("wrapRowCol and offsetToRowCol", () => {
  it.each([
    ["aaa bbb ccc", 8, 7, { row: 0, col: 7 }],
    ["aaa bbb ccc", 8, 8, { row: 1, col: 0 }], // a row end belongs to the next row
    ["aaa bbb ccc", 8, 11, { row: 1, col: 3 }],
    ["aaaaaaaaaa", 8, 9, { row: 1, col: 1 }],
  ])("%j C=%i p=%i", (line, C, p, rc) => {
    expect(wrapRowCol(line, C, p)).toEqual(rc);
  });

  it.each([
    ["ab\ncd", 0, 4, { row: 1, col: 1 }],
    ["ab\ncd", 0, 99, { row: 1, col: 2 }],
    ["ab\ncd", 0, -3, { row: 0, col: 0 }],
    ["aaa bbb ccc\nxy", 8, 13, { row: 2, col: 1 }],
    ["aaa bbb ccc\nxy", 8, 11, { row: 1, col: 3 }],
    ["\n\n", 0, 2, { row: 2, col: 0 }],
  ])("%j C=%i o=%i", (text, C, o, rc) => {
    expect(offsetToRowCol(text, C, o)).toEqual(rc);
    const starts = computeLineStarts(text);
    const prefix = C ? buildRowPrefix(text, starts, C) : null;
    expect(rowColAt(text, starts, prefix, C, o)).toEqual(rc);
  });
});

describe("line starts and row prefix", () => {
  it("counts an empty text and a trailing newline as lines", () => {
    expect(computeLineStarts("")).toEqual([0, 1]);
    expect(computeLineStarts("a\n")).toEqual([0, 2, 3]);
    expect(computeLineStarts("ab\n\ncd")).toEqual([0, 3, 4, 7]);
  });

  it("maps rows to lines and back with wrap", () => {
    const text = "aaa bbb ccc\nx\naaaaaaaaaaaaaaaaaaaa\ny";
    const starts = computeLineStarts(text);
    const prefix = buildRowPrefix(text, starts, 8);
    expect(prefix).toEqual([0, 2, 3, 6, 7]);
    expect([0, 1, 2, 3, 5, 6, 7, 50].map((r) => rowToLine(r, prefix, 4))).toEqual([0, 0, 1, 2, 2, 3, 3, 3]);
    expect([0, 1, 2, 3, 9].map((l) => lineToFirstRow(l, prefix, 4))).toEqual([0, 2, 3, 6, 6]);
    expect(rowToLine(50, null, 4)).toBe(50); // without wrap the row is not clamped
  });
});

describe("computeRenderWindow", () => {
  it.each([
    ["top of a long text", 1000, { first: 0, count: 60 }, { firstLine: 0, lastLine: 80, topPx: 0, botPx: 919 * 21 }],
    ["middle", 1000, { first: 500, count: 30 }, { firstLine: 480, lastLine: 550, topPx: 480 * 21, botPx: 449 * 21 }],
    ["short text", 5, { first: 0, count: 60 }, { firstLine: 0, lastLine: 4, topPx: 0, botPx: 0 }],
    ["window past the end", 5, { first: 100, count: 10 }, { firstLine: 4, lastLine: 4, topPx: 84, botPx: 0 }],
  ])("without wrap: %s", (_n, lines, win, expected) => {
    expect(computeRenderWindow(lines, null, win, 21)).toEqual(expected);
  });

  it("with wrap draws the lines that hold the overscanned rows", () => {
    // 100 lines of 3 rows each.
    const prefix = Array.from({ length: 101 }, (_, i) => i * 3);
    expect(computeRenderWindow(100, prefix, { first: 90, count: 30 }, 10)).toEqual({
      firstLine: 23, // row 70 lies in line 23
      lastLine: 46, // line 47 begins at row 141 >= 140
      topPx: 690,
      botPx: (300 - 141) * 10,
    });
    expect(computeRenderWindow(100, prefix, { first: 0, count: 60 }, 10).firstLine).toBe(0);
    expect(computeRenderWindow(100, prefix, { first: 400, count: 60 }, 10)).toEqual({
      firstLine: 99,
      lastLine: 99,
      topPx: 2970,
      botPx: 0,
    });
  });
});

describe("followScroll and viewportOf", () => {
  it.each([
    [{ first: 0, count: 30 }, 10, 30, { first: 0, count: 30 }],
    [{ first: 0, count: 30 }, 11, 30, { first: 11, count: 30 }],
    [{ first: 50, count: 30 }, 40, 30, { first: 50, count: 30 }],
    [{ first: 50, count: 30 }, 39, 30, { first: 39, count: 30 }],
    [{ first: 0, count: 30 }, 2, 31, { first: 2, count: 31 }], // a taller view always follows
  ])("%o scrolled to row %i with %i rows", (win, row, rows, expected) => {
    expect(followScroll(win, row, rows)).toEqual(expected);
  });

  it("reports lines, not rows, while wrapping", () => {
    expect(viewportOf(100, 30, null, 1000)).toEqual({ first: 100, visible: 31 });
    const prefix = Array.from({ length: 101 }, (_, i) => i * 3);
    expect(viewportOf(30, 30, prefix, 100)).toEqual({ first: 10, visible: 11 });
  });
});

describe("offsetAtColumn", () => {
  it.each([
    ["abc", 2, 2],
    ["abc", 10, 3],
    ["\tab", 1, 1], // inside the tab: the offset after it
    ["\tab", 4, 1],
    ["中文ab", 3, 2],
    ["😀x", 2, 2],
  ])("%j at column %i is offset %i", (line, col, offset) => {
    expect(offsetAtColumn(line, col, { tab: 4, cell: guessCell })).toBe(offset);
  });
});
