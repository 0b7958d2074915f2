/** Extra cursors: pure edits and moves over a list of ranges. Offsets are UTF-16 code units. */
import { isHigh, isLow } from "./chars";
import type { CursorRange } from "./types";

export interface MultiEditResult {
  text: string;
  cursors: CursorRange[];
}

export const rangeStart = (c: CursorRange) => Math.min(c.anchor, c.head);
export const rangeEnd = (c: CursorRange) => Math.max(c.anchor, c.head);
export const isCollapsed = (c: CursorRange) => c.anchor === c.head;
export const caretAt = (o: number): CursorRange => ({ anchor: o, head: o });

/** The offset one character before o; a surrogate pair counts as one character. */
export function prevCharOffset(text: string, o: number): number {
  if (o <= 0) return 0;
  if (o >= 2 && isLow(text.charCodeAt(o - 1)) && isHigh(text.charCodeAt(o - 2))) return o - 2;
  return o - 1;
}

export function nextCharOffset(text: string, o: number): number {
  if (o >= text.length) return text.length;
  if (o + 1 < text.length && isHigh(text.charCodeAt(o)) && isLow(text.charCodeAt(o + 1))) return o + 2;
  return o + 1;
}

/** Cursor indexes in text order; cursors with equal starts keep their order in the list. */
const textOrder = (list: CursorRange[]) =>
  list.map((c, i) => ({ a: rangeStart(c), b: rangeEnd(c), i })).sort((x, y) => x.a - y.a || x.i - y.i);

/** Replaces every cursor's range by s, or by s[i] for the cursor at index i of the list. */
export function insertAtCursors(text: string, list: CursorRange[], s: string | readonly string[]): MultiEditResult {
  const parts: string[] = [];
  let built = 0;
  let p = 0;
  const carets = new Array<CursorRange>(list.length);
  for (const { a, b, i } of textOrder(list)) {
    const piece = typeof s === "string" ? s : s[i];
    const upTo = Math.max(p, Math.min(a, text.length));
    parts.push(text.slice(p, upTo), piece);
    built += upTo - p + piece.length;
    carets[i] = caretAt(built);
    p = Math.max(p, Math.min(b, text.length));
  }
  parts.push(text.slice(p));
  return { text: parts.join(""), cursors: carets };
}

/** The text that replaced [a, b) of `before` when `after` is that edit, else null. */
export function typedOver(before: string, after: string, a: number, b: number): string | null {
  const tail = before.length - b;
  if (after.length < a + tail || !after.startsWith(before.slice(0, a)) || !after.endsWith(before.slice(b))) return null;
  return after.slice(a, after.length - tail);
}

/**
 * A paste at every cursor: with as many lines in the clipboard's text as there are cursors, the
 * first line goes to the topmost cursor, the next to the one below it, and so on; otherwise the
 * whole text goes to each. The text is taken with the line breaks the text area would make of it.
 */
export function pasteAtCursors(text: string, list: CursorRange[], clip: string): MultiEditResult {
  const whole = clip.replace(/\r\n?/g, "\n");
  const lines = whole.split("\n");
  if (list.length < 2 || lines.length !== list.length) return insertAtCursors(text, list, whole);
  const pieces = new Array<string>(list.length);
  textOrder(list).forEach(({ i }, k) => (pieces[i] = lines[k]));
  return insertAtCursors(text, list, pieces);
}

export function deleteBackwardAtCursors(text: string, list: CursorRange[]): MultiEditResult {
  const ranges = list.map((c) => (isCollapsed(c) ? { anchor: prevCharOffset(text, c.head), head: c.head } : c));
  return insertAtCursors(text, ranges, "");
}

export function deleteForwardAtCursors(text: string, list: CursorRange[]): MultiEditResult {
  const ranges = list.map((c) => (isCollapsed(c) ? { anchor: c.head, head: nextCharOffset(text, c.head) } : c));
  return insertAtCursors(text, ranges, "");
}

export function isWordChar(code: number): boolean {
  return (
    (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95 || code === 36
  );
}

export function wordAt(text: string, o: number): { start: number; end: number; word: string } | null {
  let start = Math.max(0, Math.min(o, text.length));
  let end = start;
  while (start > 0 && isWordChar(text.charCodeAt(start - 1))) start--;
  while (end < text.length && isWordChar(text.charCodeAt(end))) end++;
  if (start === end) return null;
  return { start, end, word: text.slice(start, end) };
}

export function addNextOccurrence(text: string, list: CursorRange[]): CursorRange[] {
  if (list.length === 0) return list;
  const last = list[list.length - 1];
  if (isCollapsed(last)) {
    const w = wordAt(text, last.head);
    if (!w) return list;
    return [...list.slice(0, -1), { anchor: w.start, head: w.end }];
  }
  const needle = text.slice(rangeStart(last), rangeEnd(last));
  const from = Math.max(...list.map(rangeEnd));
  let at = text.indexOf(needle, from);
  if (at === -1) at = text.indexOf(needle);
  if (at === -1) return list;
  const end = at + needle.length;
  if (list.some((c) => rangeStart(c) === at && rangeEnd(c) === end)) return list;
  return [...list, { anchor: at, head: end }];
}

export function allOccurrences(text: string, list: CursorRange[]): CursorRange[] {
  const last = list[list.length - 1];
  if (!last) return list;
  let needle: string;
  if (isCollapsed(last)) {
    const w = wordAt(text, last.head);
    if (!w) return list;
    needle = w.word;
  } else {
    needle = text.slice(rangeStart(last), rangeEnd(last));
  }
  if (needle === "") return list;
  const found: CursorRange[] = [];
  let at = text.indexOf(needle);
  while (at !== -1) {
    found.push({ anchor: at, head: at + needle.length });
    at = text.indexOf(needle, at + needle.length);
  }
  return found.length ? found : list;
}

export function addCaret(list: CursorRange[], o: number): CursorRange[] {
  if (list.some((c) => isCollapsed(c) && c.head === o)) return list;
  return [...list, caretAt(o)];
}

export function moveCursors(text: string, list: CursorRange[], d: -1 | 1, extend: boolean): CursorRange[] {
  const moved = list.map((c) => {
    if (!extend && !isCollapsed(c)) return caretAt(d < 0 ? rangeStart(c) : rangeEnd(c));
    const h = d < 0 ? prevCharOffset(text, c.head) : nextCharOffset(text, Math.max(0, c.head));
    const head = Math.max(0, Math.min(text.length, h));
    return { anchor: extend ? c.anchor : head, head };
  });
  return uniqueCursors(moved);
}

export function uniqueCursors(list: CursorRange[]): CursorRange[] {
  const seen = new Set<string>();
  const out: CursorRange[] = [];
  for (const c of list) {
    const key = `${c.anchor}:${c.head}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(c);
  }
  return out;
}
