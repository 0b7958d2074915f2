/**
 * The one commit step of the editor's edits: every change of the text goes through here, so that
 * it is recorded for undo, marks the tab dirty and asks for a new analysis. It also owns the
 * requests that move the editor's caret and scroll: the selection and the revealed line.
 */
import { useRef, useState } from "react";
import { caretIn } from "./chars";
import type { LineRequest, SelectionRequest } from "./Editor";
import { useLatest } from "./latest";
import { dragText } from "./lineops";
import type { EditorTab } from "./types";
import { UndoHistory } from "./undo";

export interface EditorHost {
  activeTab: EditorTab;
  /** Sets a tab's text and marks it dirty: called by the commit step alone. */
  commitText: (id: number, text: string) => void;
  /** The tab is the one whose text changed: the active one, unless a late result names another. */
  scheduleAnalysis: (text: string, tabId: number) => void;
}

interface Snapshot {
  text: string;
  caret: number;
}

/** `onRestore` runs when an undo or redo puts an earlier text back. */
export function useEditCommit(host: EditorHost, options: { now?: () => number; onRestore?: () => void } = {}) {
  const activeId = host.activeTab.id;
  const text = host.activeTab.text;

  const [undoHistory] = useState(() => new UndoHistory(options.now));
  // The caret as the last commit left it, whichever tab that was: an undo restores it.
  const caretRef = useRef(0);
  /** A caret kept for the text it stands in: within it, and never between the halves of a character. */
  const keepCaret = (inText: string, at: number) => {
    caretRef.current = caretIn(inText, at);
  };
  const [reveal, setReveal] = useState<LineRequest>({ line: 0, n: 0 });
  const [selPos, setSelPos] = useState<SelectionRequest>({ start: 0, end: 0, n: 0 });

  const setSelection = (start: number, end: number) => setSelPos((p) => ({ start, end, n: p.n + 1 }));
  const revealLine = (line: number) => setReveal((p) => ({ line, n: p.n + 1 }));

  // A late result may be committed from the closure of an earlier render.
  const activeRef = useLatest(activeId);

  /**
   * The edit commit of a named tab from a recorded state: a result that arrives after its action
   * began. `caret`, when given, is where the caret goes in that tab if it is still the active one;
   * without it the text area keeps what the browser leaves there, and the editor reports that.
   */
  const commitEditTo = (id: number, before: Snapshot, newText: string, force: boolean, caret?: number) => {
    undoHistory.record(id, before, force);
    host.commitText(id, newText);
    host.scheduleAnalysis(newText, id);
    if (caret !== undefined && id === activeRef.current) {
      keepCaret(newText, caret);
      setSelection(caret, caret);
    }
  };
  const commitEdit = (newText: string, force: boolean, caret?: number) =>
    commitEditTo(activeId, { text, caret: caretRef.current }, newText, force, caret);

  const restore = (r: Snapshot | null) => {
    if (!r) return;
    options.onRestore?.();
    host.commitText(activeId, r.text);
    keepCaret(r.text, r.caret);
    setSelection(caretRef.current, caretRef.current);
    host.scheduleAnalysis(r.text, activeId);
  };
  const undo = () => restore(undoHistory.undo(activeId, { text, caret: caretRef.current }));
  const redo = () => restore(undoHistory.redo(activeId, { text, caret: caretRef.current }));

  const handleTyping = (newText: string, caret: number) => {
    commitEdit(newText, false);
    keepCaret(newText, caret);
  };

  /** An edit that leaves a range selected. */
  const commitRange = (r: { text: string; start: number; end: number }, caret: number) => {
    commitEdit(r.text, true);
    keepCaret(r.text, caret);
    setSelection(r.start, r.end);
  };

  /** An edit that leaves a caret. */
  const commitCaret = (r: Snapshot, force: boolean) => {
    commitEdit(r.text, force);
    keepCaret(r.text, r.caret);
    setSelection(r.caret, r.caret);
  };

  const dropText = (start: number, end: number, drop: number, copy: boolean) => {
    const r = dragText(text, start, end, drop, copy);
    if (r) commitRange(r, r.end);
  };

  return {
    /** The caret in the active tab, as the last commit or the editor left it. */
    caret: () => caretRef.current,
    reveal,
    selPos,
    setSelection,
    revealLine,
    commitEdit,
    commitEditTo,
    commitRange,
    commitCaret,
    handleTyping,
    dropText,
    undo,
    redo,
  };
}

export type EditCommit = ReturnType<typeof useEditCommit>;
