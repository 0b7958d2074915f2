import { describe, expect, it } from "vitest";
import { clipOf, lineClips, rowStartsOf, textRanges, type Clip, type ClipView, type WrapRows } from "./long-lines";
import { buildRowPrefix, columnMetrics, computeLineStarts, LONG_LINE } from "./rows";
import { clipPieces } from "./segments";

const at = (left: number, width = 800, first = 0, count = 30): ClipView => ({ rows: { first, count }, left, width, charW: 8 });

/** Rows of 100 columns: a line of one letter wraps every 100 code units. */
function wrapped(text: string): WrapRows {
  const m = columnMetrics(100);
  return { prefix: buildRowPrefix(text, computeLineStarts(text), m), rowStarts: rowStartsOf(m) };
}

const a10k = "a".repeat(10000);
// Emoji (two code units, two columns) and then letters: the window's start lands inside a pair.
const pairs = "😀".repeat(3000) + "a".repeat(3000);

describe("the window of an over-long line", () => {
  it.each<[string, string, number, ClipView, boolean, Clip | null]>([
    ["an empty text", "", 0, at(0), false, null],
    ["a short line", "abc\ndef\n", 1, at(0), false, null],
    ["a line as long as the limit", "b".repeat(LONG_LINE), 0, at(0), false, null],
    // 2 widths left and 3 right of the view, in columns of 8 px, and 256 code units more either side.
    ["a line just over the limit, at its start", "b".repeat(LONG_LINE + 1), 0, at(0), false, [0, 556]],
    ["a long line scrolled to its start", a10k, 0, at(0), false, [0, 556]],
    ["a long line scrolled to its middle", a10k, 0, at(40000), false, [4544, 5556]],
    ["a long line scrolled to its end", a10k, 0, at(79200), false, [9444, 10000]],
    ["a long line before the view is measured", a10k, 0, at(0, 0), false, [0, 706]],
    ["a long line of wide characters, counted in columns", "漢".repeat(5000), 0, at(0), false, [0, 406]],
    ["a long line of emoji and letters, the window's start inside a pair", pairs, 0, at(6001 * 8 + 1600), false, [5745, 6757]],
    // Wrapped: the rows of the row window and 20 either side, and 256 code units more.
    ["a wrapped long line, the view at its start", "x\n" + a10k, 1, at(0, 800, 0, 30), true, [0, 5256]],
    ["a wrapped long line, the view in its middle", "x\n" + a10k, 1, at(0, 800, 40, 10), true, [1644, 7256]],
    ["a wrapped long line, the view at its end", "x\n" + a10k, 1, at(0, 800, 95, 10), true, [7144, 10000]],
  ])("%s", (_what, text, i, view, wrap, clip) => {
    const starts = computeLineStarts(text);
    expect(clipOf(text, starts, i, view, wrap ? wrapped(text) : null)).toEqual(clip);
  });

  it("only chooses whole pieces: a pair cut by the window's edge is drawn whole", () => {
    const starts = computeLineStarts(pairs);
    const clip = clipOf(pairs, starts, 0, at(6001 * 8 + 1600), null)!;
    expect(pairs.charCodeAt(clip[0] - 1)).toBeGreaterThanOrEqual(0xd800);
    const pieces = [...pairs].map((ch) => ({ text: ch, cls: "r-str" }));
    const drawn = clipPieces(pieces, [clip]);
    expect(drawn.map((p) => p.text).join("")).toBe(pairs);
    // No piece holds half of a pair.
    expect(drawn.filter((p) => /\p{Cs}/u.test(p.text))).toEqual([]);
    expect(drawn.find((p) => p.cls)!.text).toBe("😀");
  });
});

describe("the windows over the whole text", () => {
  // Line 1 is 10,000 code units, from offset 2; line 2 "y" starts at 10003.
  const text = "x\n" + a10k + "\ny\n";
  const starts = computeLineStarts(text);
  const two = a10k + "\n" + a10k + "\nz";
  it.each<[string, number[], number, number, Map<number, Clip>, [number, number][] | null]>([
    ["no long line drawn", starts, 0, 3, new Map(), null],
    ["a long line between short ones", starts, 0, 3, new Map([[1, [100, 700]]]), [[0, 2], [102, 702], [10002, 10005]]],
    ["a long line first, its window from its start", starts, 1, 3, new Map([[1, [0, 556]]]), [[2, 558], [10002, 10005]]],
    ["a long line whose window reaches its end", starts, 0, 3, new Map([[1, [9444, 10000]]]), [[0, 2], [9446, 10005]]],
    ["a long line last", starts, 0, 1, new Map([[1, [100, 700]]]), [[0, 2], [102, 702], [10002, 10002]]],
    ["two long lines, one after the other", computeLineStarts(two), 0, 2, new Map([[0, [9000, 10000]], [1, [0, 300]]]), [[9000, 10301], [20001, 20003]]],
  ])("%s", (_what, ls, first, last, clips, ranges) => {
    expect(textRanges(ls, first, last, clips)).toEqual(ranges);
  });

  it("are the windows of the drawn long lines, and a piece at a window's start is kept", () => {
    const clips = lineClips(text, starts, 0, 3, at(0), null);
    expect([...clips]).toEqual([[1, [0, 556]]]);
    const ranges = textRanges(starts, 0, 3, clips)!;
    const pieces = [{ text: "x\n" }, { text: "aaa", cls: "m" }, { text: text.slice(5, 9000) }, { text: "a", cls: "m" }, { text: text.slice(9001) }];
    expect(clipPieces(pieces, ranges).filter((p) => p.cls)).toEqual([{ text: "aaa", cls: "m" }]);
  });
});
