/** Per-tab undo history: the newest entry of a stack holds the whole text, older ones only a diff. */

export interface UndoSnapshot {
  text: string;
  caret: number;
}

export type UndoEntry =
  | { kind: "full"; text: string; caret: number }
  | { kind: "diff"; start: number; baseEnd: number; mid: string; caret: number };

export interface TabHistory {
  undo: UndoEntry[];
  redo: UndoEntry[];
  lastTime: number;
}

export const MAX_UNDO = 300;
export const GROUP_MS = 400;
const CHUNK = 4096;
export const INVARIANT_ERROR = "history invariant: top must be full";

/** A diff that rebuilds `older` from `newer`; prefix and suffix never overlap. */
export function makeDiff(newer: string, older: string, caret: number): UndoEntry {
  const shorter = Math.min(newer.length, older.length);
  let p = 0;
  // Whole chunks first: engine string comparison is much faster than a loop over code units.
  while (p + CHUNK <= shorter && newer.slice(p, p + CHUNK) === older.slice(p, p + CHUNK)) p += CHUNK;
  while (p < shorter && newer.charCodeAt(p) === older.charCodeAt(p)) p++;
  const maxS = shorter - p;
  const nl = newer.length;
  const ol = older.length;
  let s = 0;
  while (s + CHUNK <= maxS && newer.slice(nl - s - CHUNK, nl - s) === older.slice(ol - s - CHUNK, ol - s)) s += CHUNK;
  while (s < maxS && newer.charCodeAt(nl - 1 - s) === older.charCodeAt(ol - 1 - s)) s++;
  return { kind: "diff", start: p, baseEnd: newer.length - s, mid: older.slice(p, older.length - s), caret };
}

export function expandEntry(entry: UndoEntry, above: string): UndoEntry {
  if (entry.kind === "full") return entry;
  return {
    kind: "full",
    text: above.slice(0, entry.start) + entry.mid + above.slice(entry.baseEnd),
    caret: entry.caret,
  };
}

export function pushSnapshot(stack: UndoEntry[], snap: UndoSnapshot): void {
  const top = stack[stack.length - 1];
  if (top && top.kind === "full") stack[stack.length - 1] = makeDiff(snap.text, top.text, top.caret);
  stack.push({ kind: "full", text: snap.text, caret: snap.caret });
}

export function popSnapshot(stack: UndoEntry[]): UndoSnapshot | null {
  const top = stack.pop();
  if (!top) return null;
  if (top.kind !== "full") throw new Error(INVARIANT_ERROR);
  if (stack.length > 0) stack[stack.length - 1] = expandEntry(stack[stack.length - 1], top.text);
  return { text: top.text, caret: top.caret };
}

export class UndoHistory {
  private tabs = new Map<number, TabHistory>();

  constructor(private now: () => number = Date.now) {}

  private tab(id: number): TabHistory {
    let h = this.tabs.get(id);
    if (!h) {
      h = { undo: [], redo: [], lastTime: 0 };
      this.tabs.set(id, h);
    }
    return h;
  }

  /** Read access for tests and diagnostics; undefined before the tab's first record, undo or redo. */
  peek(id: number): TabHistory | undefined {
    return this.tabs.get(id);
  }

  record(id: number, snap: UndoSnapshot, force = false): void {
    const h = this.tab(id);
    const now = this.now();
    if (force || now - h.lastTime > GROUP_MS) {
      const top = h.undo[h.undo.length - 1];
      if (!(top && top.kind === "full" && top.text === snap.text)) {
        pushSnapshot(h.undo, snap);
        if (h.undo.length > MAX_UNDO) h.undo.shift();
      }
    }
    h.redo = [];
    h.lastTime = force ? 0 : now;
  }

  undo(id: number, current: UndoSnapshot): UndoSnapshot | null {
    const h = this.tab(id);
    const e = popSnapshot(h.undo);
    if (!e) return null;
    pushSnapshot(h.redo, current);
    h.lastTime = 0;
    return e;
  }

  redo(id: number, current: UndoSnapshot): UndoSnapshot | null {
    const h = this.tab(id);
    const e = popSnapshot(h.redo);
    if (!e) return null;
    pushSnapshot(h.undo, current);
    h.lastTime = 0;
    return e;
  }

  drop(id: number): void {
    this.tabs.delete(id);
  }
}
