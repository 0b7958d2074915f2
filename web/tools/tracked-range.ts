/**
 * A range of one tab's text that follows the edits made to that tab after it was taken, so that a
 * result computed from it (a proposal, a conversion) lands on the text the user chose.
 */
import { useRef } from "react";

export interface Span {
  start: number;
  end: number;
}

/** One change: `before`'s [from, to) became `inserted` characters. */
interface Change {
  from: number;
  to: number;
  inserted: number;
}

function commonPrefix(a: string, b: string, max: number): number {
  let i = 0;
  while (i < max && a.charCodeAt(i) === b.charCodeAt(i)) i++;
  return i;
}

function commonSuffix(a: string, b: string, max: number): number {
  let i = 0;
  while (i < max && a.charCodeAt(a.length - 1 - i) === b.charCodeAt(b.length - 1 - i)) i++;
  return i;
}

const gap = (from: number, to: number, s: Span) => (to < s.start ? s.start - to : from > s.end ? from - s.end : 0);

/**
 * The range after `before` became `after`, or null when the change touched its text. The change is
 * what lies between the texts' common start and common end. An insertion or a deletion inside a run
 * of repeated text could have been made at several places with the same result: of those that leave
 * the range whole, the one nearest `near` (where the caret stood) is taken.
 */
export function mapRange(range: Span, before: string, after: string, near?: Span): Span | null {
  if (before === after) return range;
  const m = Math.min(before.length, after.length);
  const prefix = commonPrefix(before, after, m);
  const suffix = commonSuffix(before, after, m);
  const deleted = before.length - m;
  const inserted = after.length - m;
  let change: Change;
  if (prefix + suffix < m) {
    change = { from: prefix, to: before.length - suffix, inserted: after.length - suffix - prefix };
  } else {
    // Only one side grew: it could have grown at any p in [lo, hi].
    const lo = m - suffix;
    const hi = prefix;
    // The places before the range, and those after it.
    const ranges: [number, number][] = [
      [lo, Math.min(hi, range.start - deleted)],
      [Math.max(lo, range.end), hi],
    ];
    let best: number | null = null;
    let bestGap = Infinity;
    for (const [a, b] of ranges) {
      if (a > b) continue;
      // Without a caret the latest place is taken, as a change is usually read from the front.
      const target = near ?? { start: b + deleted, end: b + deleted };
      const p = Math.max(a, Math.min(b, target.start - deleted));
      const g = gap(p, p + deleted, target);
      if (g < bestGap || (g === bestGap && best !== null && p > best)) {
        best = p;
        bestGap = g;
      }
    }
    if (best === null) return null;
    change = { from: best, to: best + deleted, inserted };
  }
  const delta = change.inserted - (change.to - change.from);
  if (change.to <= range.start) return { start: range.start + delta, end: range.end + delta };
  if (change.from >= range.end) return range;
  return null;
}

/**
 * The range in the text of tab `tabId` as it was last followed. `whole` is the whole text, which any
 * change changes. `lost` once a change touched the range's text.
 */
export class TrackedRange implements Span {
  lost = false;

  constructor(
    readonly tabId: number,
    public start: number,
    public end: number,
    readonly whole: boolean,
    /** The tab's text the range was last followed to. */
    public text: string,
  ) {}

  /** Follows the range through the change from the text seen last to `text`. */
  follow(text: string, near?: Span): this {
    if (this.lost || text === this.text) return this;
    const moved = this.whole ? null : mapRange(this, this.text, text, near);
    this.text = text;
    if (moved) {
      this.start = moved.start;
      this.end = moved.end;
    } else {
      this.lost = true;
    }
    return this;
  }

  /** Where the range stands in `text` (followed to it first), or null once its own text was edited. */
  in(text: string): Span | null {
    this.follow(text);
    return this.lost ? null : { start: this.start, end: this.end };
  }
}

/**
 * The selection the editor reported in tab `tabId` at the draw before this one: where a change
 * that reaches this draw was made. Undefined when that draw showed another tab.
 */
export function useSelectionBefore(tabId: number, selection: Span): Span | undefined {
  const last = useRef<{ tabId: number; at: Span } | null>(null);
  const before = last.current?.tabId === tabId ? last.current.at : undefined;
  last.current = { tabId, at: { start: selection.start, end: selection.end } };
  return before;
}
