/** Line commands of the editor keys: comments, move, duplicate, delete, indentation and dragged text. */

import { languageRows } from "./languages.generated";
import { pathExtension } from "./paths";

export const INDENT = "  ";

const COMMENT_BY_EXTENSION = new Map(
  languageRows.flatMap(({ extensions, lineComment }) => (lineComment ? extensions.map((e) => [e, lineComment] as const) : [])),
);

export function lineCommentToken(fileName: string): string | null {
  return COMMENT_BY_EXTENSION.get(pathExtension(fileName)) ?? null;
}

export function lineStartOf(text: string, o: number): number {
  if (o <= 0) return 0;
  return text.lastIndexOf("\n", o - 1) + 1;
}

export function lineBoundsAt(text: string, o: number): { start: number; end: number } {
  const start = lineStartOf(text, o);
  const nl = text.indexOf("\n", start);
  return { start, end: nl === -1 ? text.length : nl };
}

export interface RangeResult {
  text: string;
  start: number;
  end: number;
}

export interface CaretResult {
  text: string;
  caret: number;
}

/** The whole lines a selection covers; one that ends at a line start does not take that line. */
export function selectedBlock(text: string, a: number, h: number): { start: number; end: number } {
  const e = h > a && text[h - 1] === "\n" ? h - 1 : h;
  return { start: lineStartOf(text, a), end: lineBoundsAt(text, e).end };
}

const leadingWs = (line: string) => line.length - line.trimStart().length;

export function toggleLineComment(text: string, a: number, h: number, token: string): RangeResult | null {
  const block = selectedBlock(text, a, h);
  const lines = text.slice(block.start, block.end).split("\n");
  const blank = (l: string) => l.trim() === "";
  if (lines.every(blank)) return null;
  const commented = lines.every((l) => blank(l) || l.slice(leadingWs(l)).startsWith(token));
  const out = lines.map((l) => {
    if (blank(l)) return l;
    const ws = leadingWs(l);
    const rest = l.slice(ws);
    if (!commented) return l.slice(0, ws) + token + " " + rest;
    const cut = rest.startsWith(token + " ") ? token.length + 1 : token.length;
    return l.slice(0, ws) + rest.slice(cut);
  });
  const joined = out.join("\n");
  const old = lines.join("\n");
  if (joined === old) return null;
  const firstDelta = out[0].length - lines[0].length;
  const totalDelta = joined.length - old.length;
  return {
    text: text.slice(0, block.start) + joined + text.slice(block.end),
    start: Math.max(block.start, a + firstDelta),
    end: Math.max(block.start, h + totalDelta),
  };
}

export function moveLine(text: string, c: number, down: boolean): CaretResult | null {
  const { start: s, end: e } = lineBoundsAt(text, c);
  const L = text.slice(s, e);
  if (down) {
    if (e >= text.length) return null;
    const next = lineBoundsAt(text, e + 1);
    const N = text.slice(next.start, next.end);
    return { text: text.slice(0, s) + N + "\n" + L + text.slice(next.end), caret: c + N.length + 1 };
  }
  if (s === 0) return null;
  const prev = lineBoundsAt(text, s - 1);
  const P = text.slice(prev.start, prev.end);
  return { text: text.slice(0, prev.start) + L + "\n" + P + text.slice(e), caret: c - P.length - 1 };
}

export function duplicateLine(text: string, c: number): CaretResult {
  const { start: s, end: e } = lineBoundsAt(text, c);
  const L = text.slice(s, e);
  return { text: text.slice(0, e) + "\n" + L + text.slice(e), caret: c + L.length + 1 };
}

export function deleteLine(text: string, c: number): CaretResult {
  const { start: s, end: e } = lineBoundsAt(text, c);
  const col = c - s;
  let from = s;
  const to = e < text.length ? e + 1 : e;
  if (to >= text.length && s > 0) from = s - 1;
  const next = text.slice(0, from) + text.slice(to);
  const p = Math.min(from, next.length);
  const bounds = lineBoundsAt(next, p);
  return { text: next, caret: Math.min(bounds.start + col, bounds.end) };
}

/** Tab over a caret or a one-line selection: the selection becomes the indent unit. */
export function insertIndent(text: string, a: number, h: number): CaretResult {
  const s = Math.min(a, h);
  const e = Math.max(a, h);
  return { text: text.slice(0, s) + INDENT + text.slice(e), caret: s + INDENT.length };
}

/** Indents (or outdents) every line of the selected block; none when nothing changes. */
export function indentLines(text: string, a: number, h: number, outdent: boolean): RangeResult | null {
  const block = selectedBlock(text, a, h);
  const lines = text.slice(block.start, block.end).split("\n");
  const out = lines.map((l) => {
    if (!outdent) return l === "" ? l : INDENT + l;
    if (l.startsWith("\t")) return l.slice(1);
    if (l.startsWith("  ")) return l.slice(2);
    if (l.startsWith(" ")) return l.slice(1);
    return l;
  });
  const joined = out.join("\n");
  const old = lines.join("\n");
  if (joined === old) return null;
  const firstDelta = out[0].length - lines[0].length;
  const totalDelta = joined.length - old.length;
  const start = outdent ? Math.max(block.start, a + firstDelta) : a + firstDelta;
  return {
    text: text.slice(0, block.start) + joined + text.slice(block.end),
    start,
    end: Math.max(start, h + totalDelta),
  };
}

export function dragText(text: string, s: number, e: number, d: number, copy: boolean): RangeResult | null {
  if (e <= s) return null;
  const p = Math.max(0, Math.min(d, text.length));
  const T = text.slice(s, e);
  if (copy) return { text: text.slice(0, p) + T + text.slice(p), start: p, end: p + T.length };
  if (p >= s && p <= e) return null;
  const rest = text.slice(0, s) + text.slice(e);
  const at = p > e ? p - T.length : p;
  return { text: rest.slice(0, at) + T + rest.slice(at), start: at, end: at + T.length };
}
