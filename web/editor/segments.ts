/** What each drawing layer shows for a piece of text, as plain lists of pieces. */
import type { CursorRange, Diagnostic, FindMatch, HighlightRow, TokenRole } from "./types";

export const ROLE_CLASS: Record<TokenRole, string> = {
  plain: "r-plain",
  keyword: "r-kw",
  type: "r-type",
  function: "r-fn",
  string: "r-str",
  number: "r-num",
  comment: "r-cmt",
  attribute: "r-attr",
  punctuation: "r-punc",
};

export interface Piece {
  text: string;
  cls?: string;
}

/** The colour pieces of a line; a row computed for other text draws the line plain. */
export function highlightPieces(line: string, row: HighlightRow | undefined): Piece[] {
  const spans = row && Array.isArray(row.spans) ? row.spans : null;
  if (spans) {
    let joined = "";
    for (const s of spans) joined += typeof s?.text === "string" ? s.text : "\u0000";
    if (joined === line) {
      return spans.map((s) => (Object.hasOwn(ROLE_CLASS, s.role) ? { text: s.text, cls: ROLE_CLASS[s.role as TokenRole] } : { text: s.text }));
    }
  }
  return [{ text: line, cls: "r-plain" }];
}

export interface ColRange {
  start_col: number;
  end_col: number;
}

export function diagnosticsByLine(diags: Diagnostic[] | undefined): Map<number, ColRange[]> {
  const map = new Map<number, ColRange[]>();
  for (const d of diags ?? []) {
    if (!d || !Number.isFinite(d.line)) continue;
    const list = map.get(d.line);
    const r = { start_col: Number(d.start_col) || 0, end_col: Number(d.end_col) || 0 };
    if (list) list.push(r);
    else map.set(d.line, [r]);
  }
  return map;
}

/** Squiggle pieces: ranges clipped to the line; an empty or out-of-line range is one underlined blank. */
export function squigglePieces(line: string, ranges: ColRange[] | undefined): Piece[] {
  if (!ranges || ranges.length === 0) return [{ text: line }];
  const L = line.length;
  const sorted = ranges.slice().sort((x, y) => x.start_col - y.start_col);
  const out: Piece[] = [];
  let pos = 0;
  for (const r of sorted) {
    const a = Math.max(pos, Math.min(r.start_col, L));
    const b = Math.max(a, Math.min(r.end_col, L));
    if (a > pos) out.push({ text: line.slice(pos, a) });
    out.push({ text: b > a ? line.slice(a, b) : " ", cls: "diag-err" });
    pos = b;
  }
  if (pos < L) out.push({ text: line.slice(pos) });
  return out;
}

/** Match layer pieces over the whole text. */
export function matchPieces(text: string, matches: FindMatch[], active: number): Piece[] {
  const out: Piece[] = [];
  let prev = 0;
  matches.forEach((m, i) => {
    const start = Math.max(prev, m.start);
    if (start > prev) out.push({ text: text.slice(prev, start) });
    out.push({ text: text.slice(start, Math.max(start, m.end)), cls: i === active ? "m-active" : "m" });
    prev = Math.max(start, m.end);
  });
  out.push({ text: text.slice(prev) });
  return out;
}

/** Cursor layer pieces over the whole text; overlapping ranges are drawn from where the last one ended. */
export function cursorPieces(text: string, cursors: CursorRange[]): Piece[] {
  const sorted = cursors
    .map((c) => ({ s: Math.min(c.anchor, c.head), e: Math.max(c.anchor, c.head) }))
    .sort((x, y) => x.s - y.s);
  const out: Piece[] = [];
  let pos = 0;
  for (const c of sorted) {
    if (c.s > pos) out.push({ text: text.slice(pos, c.s) });
    if (c.s === c.e) out.push({ text: "", cls: "mc-caret" });
    else if (c.e > pos) out.push({ text: text.slice(Math.max(pos, c.s), c.e), cls: "mc-sel" });
    pos = Math.max(pos, c.e);
  }
  out.push({ text: text.slice(pos) });
  return out;
}

/**
 * The pieces with those that meet none of the ranges (sorted offsets into the pieces' text) merged
 * into plain runs: the same text, so it is laid out the same, in a few elements however many
 * pieces lie out of sight.
 */
export function clipPieces(pieces: Piece[], ranges: readonly (readonly [number, number])[]): Piece[] {
  const out: Piece[] = [];
  let run = "";
  let pos = 0;
  let k = 0;
  for (const p of pieces) {
    const end = pos + p.text.length;
    while (k < ranges.length && ranges[k][1] < pos) k++;
    // A caret is kept where its offset lies in a range, as a piece that meets a range is.
    const r = ranges[k];
    const keep = !!r && (p.text === "" ? r[0] <= pos && r[1] >= pos : r[0] < end && r[1] > pos);
    if (keep) {
      if (run) out.push({ text: run });
      run = "";
      out.push(p);
    } else run += p.text;
    pos = end;
  }
  if (run) out.push({ text: run });
  return out;
}

/**
 * The part of the pieces that lies between two offsets of their text: the drawn lines of a layer
 * that marks the whole text. A caret at either end is kept.
 */
export function windowPieces(pieces: Piece[], from: number, to: number): Piece[] {
  const out: Piece[] = [];
  let pos = 0;
  for (const p of pieces) {
    const end = pos + p.text.length;
    if (p.text === "" ? from <= pos && pos <= to : end > from && pos < to) {
      const cut = p.text.slice(Math.max(0, from - pos), Math.min(p.text.length, to - pos));
      out.push(cut === p.text ? p : { ...p, text: cut });
    }
    if (pos >= to) break;
    pos = end;
  }
  return out;
}
