// What the frame shows of each tab: everything but the text and what is derived from it.
import { useRef } from "react";
import type { EditorTab } from "../editor/types";

export type TabHead = Pick<EditorTab, "id" | "name" | "path" | "language" | "eol" | "encoding" | "dirty">;

const FIELDS = ["id", "name", "path", "language", "eol", "encoding", "dirty"] as const;

const sameHead = (h: TabHead, t: EditorTab) => FIELDS.every((f) => h[f] === t[f]);

/**
 * The heads of `tabs`, reusing `prev` (the list and each unchanged entry) where nothing shown
 * changed: an edit of the text leaves every head as it was.
 */
export function nextTabHeads(prev: readonly TabHead[], tabs: readonly EditorTab[]): readonly TabHead[] {
  let changed = prev.length !== tabs.length;
  const out = tabs.map((t, i) => {
    const h = prev[i];
    if (h && sameHead(h, t)) return h;
    changed = true;
    return Object.fromEntries(FIELDS.map((f) => [f, t[f]])) as TabHead;
  });
  return changed ? out : prev;
}

export function useTabHeads(tabs: readonly EditorTab[]): readonly TabHead[] {
  const heads = useRef<readonly TabHead[]>([]);
  heads.current = nextTabHeads(heads.current, tabs);
  return heads.current;
}
