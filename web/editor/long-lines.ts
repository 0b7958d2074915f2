/**
 * Where an over-long line is drawn in pieces: only around what can be seen of it, the rows of the
 * row window when wrapping, a few widths of the view either side when not. The rest of its text is
 * drawn plain, so that it still takes its place. A window's edges only choose which pieces are drawn
 * as they are; no piece is cut there.
 */
import { guessCell, LONG_LINE, LONG_LINE_MARGIN, lineText, offsetAtColumn, OVERSCAN, wrapRowStarts, type RowMetrics, type RowWindow } from "./rows";

/** The drawn part of a line, as its start and end offset in the line. */
export type Clip = readonly [number, number];

/** What is shown: the row window, and the text area's scrollLeft and width as last taken, with the character width, in pixels. */
export interface ClipView {
  rows: RowWindow;
  left: number;
  width: number;
  charW: number;
}

/** Soft wrap's rows: the row prefix sums of the lines and the start offsets of a line's rows. */
export interface WrapRows {
  prefix: number[];
  rowStarts(line: string): number[];
}

/** The window of line `i`, or null when the line is drawn whole. */
export function clipOf(text: string, starts: number[], i: number, view: ClipView, wrapped: WrapRows | null): Clip | null {
  const len = starts[i + 1] - 1 - starts[i];
  if (len <= LONG_LINE) return null;
  const line = lineText(text, starts, i);
  let from: number;
  let to: number;
  if (wrapped) {
    const rs = wrapped.rowStarts(line);
    const lo = Math.max(0, view.rows.first - OVERSCAN - wrapped.prefix[i]);
    const hi = Math.max(0, view.rows.first + view.rows.count + OVERSCAN - wrapped.prefix[i]);
    from = rs[Math.min(lo, rs.length - 1)];
    to = hi + 1 < rs.length ? rs[hi + 1] : len;
  } else {
    const m = { tab: 4, cell: guessCell };
    const width = view.width || 1200;
    from = offsetAtColumn(line, Math.max(0, (view.left - 2 * width) / view.charW), m);
    to = offsetAtColumn(line, (view.left + 3 * width) / view.charW, m);
  }
  return [Math.max(0, from - LONG_LINE_MARGIN), Math.min(len, to + LONG_LINE_MARGIN)];
}

/** The windows of the over-long lines among lines `first` to `last`. */
export function lineClips(text: string, starts: number[], first: number, last: number, view: ClipView, wrapped: WrapRows | null) {
  const clips = new Map<number, Clip>();
  for (let i = first; i <= last; i++) {
    const c = clipOf(text, starts, i, view, wrapped);
    if (c) clips.set(i, c);
  }
  return clips;
}

/** The windows as a value, to key what is computed from them. */
export function clipsKey(clips: Map<number, Clip>): string {
  return [...clips].map(([i, [a, b]]) => `${i}:${a}-${b}`).join(",");
}

/**
 * The same windows over the whole text, for the layers that draw all of it: lines `first` to `last`
 * whole, an over-long one only in its window; null when none is clipped. Ranges that touch are
 * one, as a piece is kept by the first range that does not end before it.
 */
export function textRanges(starts: number[], first: number, last: number, clips: Map<number, Clip>): [number, number][] | null {
  if (clips.size === 0) return null;
  const out: [number, number][] = [];
  const keep = (a: number, b: number) => {
    const prev = out[out.length - 1];
    if (prev && prev[1] >= a) prev[1] = Math.max(prev[1], b);
    else out.push([a, b]);
  };
  let from = starts[first];
  for (let i = first; i <= last; i++) {
    const c = clips.get(i);
    if (!c) continue;
    if (starts[i] > from) keep(from, starts[i]);
    keep(starts[i] + c[0], starts[i] + c[1]);
    from = starts[i + 1] - 1;
  }
  keep(from, starts[last + 1] - 1);
  return out;
}

/** Row starts under metrics `m`, kept for the last line asked: a shown long line is walked once, not on every render. */
export function rowStartsOf(m: RowMetrics): (line: string) => number[] {
  let last: { line: string; starts: number[] } | null = null;
  return (line) => {
    if (!last || last.line !== line) last = { line, starts: wrapRowStarts(line, m) };
    return last.starts;
  };
}
