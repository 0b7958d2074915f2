/** Texts with cursors marked inline: "|" a caret, "[" the anchor and "]" the head of a range. */
import type { CursorRange } from "../editor/types";

export function parseMarks(marked: string): { text: string; cursors: CursorRange[] } {
  let text = "";
  const cursors: CursorRange[] = [];
  let open: { ch: string; at: number; index: number } | null = null;
  for (const ch of marked) {
    if (ch === "|") cursors.push({ anchor: text.length, head: text.length });
    else if (ch === "[" || ch === "]") {
      if (open && open.ch !== ch) {
        cursors[open.index] = ch === "]" ? { anchor: open.at, head: text.length } : { anchor: text.length, head: open.at };
        open = null;
      } else {
        open = { ch, at: text.length, index: cursors.length };
        cursors.push({ anchor: -1, head: -1 });
      }
    } else text += ch;
  }
  return { text, cursors };
}

export function showMarks(text: string, cursors: CursorRange[]): string {
  const marks: { at: number; ch: string }[] = [];
  for (const c of cursors) {
    if (c.anchor === c.head) marks.push({ at: c.head, ch: "|" });
    else marks.push({ at: c.anchor, ch: "[" }, { at: c.head, ch: "]" });
  }
  // At one offset a range's "]" is written before the next range's "[".
  const rank: Record<string, number> = { "[": 0, "|": 1, "]": 2 };
  marks.sort((a, b) => b.at - a.at || rank[a.ch] - rank[b.ch]);
  let out = text;
  for (const m of marks) out = out.slice(0, m.at) + m.ch + out.slice(m.at);
  return out;
}
