/**
 * The owner's requests to show a place of the text: a line with the caret at its start, a
 * selection, a line at the top of the view, each acted on once per new `n` and once at first show;
 * and the active find match, brought into view whenever it changes.
 */
import { useCallback, useEffect, useRef } from "react";
import type React from "react";
import { wholeSelection } from "./chars";
import { lineToFirstRow, rowColAt, type RowMetrics } from "./rows";
import type { FindMatch } from "./types";

export interface LineRequest {
  line: number;
  n: number;
}

export interface SelectionRequest {
  start: number;
  end: number;
  n: number;
}

export interface RevealRequests {
  reveal?: LineRequest;
  selPos?: SelectionRequest;
  scrollLine?: LineRequest;
  matches?: FindMatch[];
  activeMatch: number;
}

/** What the requests read of the editor, as of its latest render. */
export interface RevealInputs {
  text: string;
  starts: number[];
  prefix: number[] | null;
  C: RowMetrics | 0;
  h: number;
  n: number;
}

/**
 * Every selection the page hands to the text area goes through here: of whole characters, as not
 * every engine moves an end off the middle of one (WebKitGTK keeps it there, and the next key
 * writes half a character).
 */
export function placeSelection(ta: HTMLTextAreaElement, start: number, end: number) {
  const [s, e] = wholeSelection(ta.value, start, end);
  ta.setSelectionRange(s, e);
  return e;
}

export function useRevealRequests(
  taRef: React.RefObject<HTMLTextAreaElement>,
  live: { readonly current: RevealInputs },
  requests: RevealRequests,
  reportSelection: () => void,
  syncScroll: () => void,
) {
  const { reveal, selPos, scrollLine, matches, activeMatch } = requests;

  const scrollOffsetIntoView = useCallback(
    (o: number) => {
      const ta = taRef.current;
      if (!ta) return;
      const { text: t, starts: ls, prefix: pf, C: cols, h: hh } = live.current;
      const y = rowColAt(t, ls, pf, cols, o).row * hh;
      if (y < ta.scrollTop || y > ta.scrollTop + ta.clientHeight - hh) ta.scrollTop = Math.max(0, y - ta.clientHeight / 2);
      syncScroll();
    },
    [taRef, live, syncScroll],
  );

  const done = useRef<{ reveal?: number; sel?: number; scroll?: number }>({});
  useEffect(() => {
    const r = reveal ?? { line: 0, n: 0 };
    const ta = taRef.current;
    if (!ta || done.current.reveal === r.n) return;
    done.current.reveal = r.n;
    const ls = live.current.starts;
    const line = Math.max(0, Math.min(r.line, ls.length - 1));
    const o = Math.min(ls[line], live.current.text.length);
    ta.focus();
    placeSelection(ta, o, o);
    reportSelection();
    scrollOffsetIntoView(o);
  }, [reveal, taRef, live, scrollOffsetIntoView, reportSelection]);

  useEffect(() => {
    const r = selPos ?? { start: 0, end: 0, n: 0 };
    const ta = taRef.current;
    if (!ta || done.current.sel === r.n) return;
    done.current.sel = r.n;
    ta.focus();
    const end = placeSelection(ta, r.start, r.end);
    reportSelection();
    scrollOffsetIntoView(end);
  }, [selPos, taRef, scrollOffsetIntoView, reportSelection]);

  useEffect(() => {
    const r = scrollLine ?? { line: 0, n: 0 };
    const ta = taRef.current;
    if (!ta || done.current.scroll === r.n) return;
    done.current.scroll = r.n;
    const { prefix: pf, n: lines, h: hh } = live.current;
    ta.scrollTop = Math.max(0, lineToFirstRow(r.line, pf, lines) * hh);
    syncScroll();
  }, [scrollLine, taRef, live, syncScroll]);

  useEffect(() => {
    const m = matches?.[activeMatch];
    if (m) scrollOffsetIntoView(m.start);
  }, [matches, activeMatch, scrollOffsetIntoView]);
}
