/** Point and offset conversions of the text area, and where the selection bubble stands. */
import { lineOfOffset, type RowCol } from "./rows";

export const BUBBLE_MIN_X = 4;
export const BUBBLE_RIGHT_ROOM = 172;
export const BUBBLE_ABOVE = 30;
export const DRAG_THRESHOLD = 3;

export interface AreaGeometry {
  charW: number;
  lineH: number;
  padLeft: number;
  padTop: number;
  scrollLeft: number;
  scrollTop: number;
  clientWidth: number;
}

export function bubblePosition(at: RowCol, g: AreaGeometry): { x: number; y: number } {
  const x = Math.max(BUBBLE_MIN_X, Math.min(g.padLeft + at.col * g.charW - g.scrollLeft, g.clientWidth - BUBBLE_RIGHT_ROOM));
  const top = g.padTop + at.row * g.lineH - g.scrollTop;
  const y = top - BUBBLE_ABOVE < 2 ? top + g.lineH + 4 : top - BUBBLE_ABOVE;
  return { x, y };
}

/** Offset under a point given relative to the text area's top left; every line is one row. */
export function pointToOffsetIn(starts: number[], dx: number, dy: number, g: AreaGeometry): number {
  const n = starts.length - 1;
  const line = Math.max(0, Math.min(n - 1, Math.floor((dy - g.padTop + g.scrollTop) / g.lineH)));
  const col = Math.max(0, Math.floor((dx - g.padLeft + g.scrollLeft) / g.charW + 0.5));
  const len = starts[line + 1] - 1 - starts[line];
  return starts[line] + Math.min(col, len);
}

export function offsetToPointIn(starts: number[], o: number, g: AreaGeometry): { x: number; y: number } {
  const line = lineOfOffset(starts, o);
  return { x: g.padLeft + (o - starts[line]) * g.charW - g.scrollLeft, y: g.padTop + line * g.lineH - g.scrollTop };
}

export function movedPastThreshold(dx: number, dy: number): boolean {
  return Math.abs(dx) > DRAG_THRESHOLD || Math.abs(dy) > DRAG_THRESHOLD;
}
