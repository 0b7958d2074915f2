import { describe, expect, it } from "vitest";
import { computeLineStarts } from "./rows";
import { bubblePosition, movedPastThreshold, offsetToPointIn, pointToOffsetIn, type AreaGeometry } from "./pointer-geometry";

const g = (over: Partial<AreaGeometry> = {}): AreaGeometry => ({
  charW: 8,
  lineH: 21,
  padLeft: 14,
  padTop: 8,
  scrollLeft: 0,
  scrollTop: 0,
  clientWidth: 600,
  ...over,
});

describe("bubblePosition", () => {
  it.each([
    ["first visible row: below the row", { row: 0, col: 2 }, g(), { x: 30, y: 8 + 21 + 4 }],
    ["further down: above the row", { row: 5, col: 0 }, g(), { x: 14, y: 8 + 105 - 30 }],
    ["far right: held at client width - 172", { row: 5, col: 200 }, g(), { x: 428, y: 83 }],
    ["scrolled left: never left of 4 px", { row: 5, col: 0 }, g({ scrollLeft: 400 }), { x: 4, y: 83 }],
    ["follows the vertical scroll", { row: 10, col: 0 }, g({ scrollTop: 105 }), { x: 14, y: 8 + 105 - 30 }],
  ])("%s", (_n, at, geo, pos) => {
    expect(bubblePosition(at, geo)).toEqual(pos);
  });
});

describe("point and offset", () => {
  const starts = computeLineStarts("hello\nab\n\nlast line");
  it.each([
    [14, 8, 0],
    [14 + 8 * 2.5, 8, 3], // halves round up
    [14 + 8 * 2.4, 8, 2],
    [500, 8 + 21, 8], // beyond the line's end: its end
    [0, 8 + 21 * 2, 9], // left of the text: the line start
    [20, 9999, 11], // below the last line: the last line
    [20, -50, 1],
  ])("(%d, %d) -> %i", (x, y, o) => {
    expect(pointToOffsetIn(starts, x, y, g())).toBe(o);
  });

  it("places offsets back in main-area coordinates", () => {
    expect(offsetToPointIn(starts, 7, g())).toEqual({ x: 22, y: 29 });
    expect(offsetToPointIn(starts, 7, g({ scrollTop: 21, scrollLeft: 8 }))).toEqual({ x: 14, y: 8 });
  });

  it.each([
    [3, 0, false],
    [0, -3, false],
    [4, 0, true],
    [0, -4, true],
  ])("travel (%d, %d) is a drag: %s", (dx, dy, drag) => {
    expect(movedPastThreshold(dx, dy)).toBe(drag);
  });
});
