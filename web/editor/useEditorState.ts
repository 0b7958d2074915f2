/**
 * The editor's share of the App's state and callbacks, as one hook over a small host: the
 * workbench's App and the test host use the same code.
 */
import { useMemo, useRef, useState } from "react";
import type React from "react";
import { tabKey } from "./paths";
import {
  addCaret,
  addNextOccurrence,
  allOccurrences,
  caretAt,
  deleteBackwardAtCursors,
  deleteForwardAtCursors,
  insertAtCursors,
  moveCursors,
  type MultiEditResult,
} from "./cursors";
import type { LineRequest, SelectionRequest, ViewportReport } from "./Editor";
import { clampActive, findMatches, replaceAllMatches, replacedToast, replaceMatch, type FindOptions } from "./find";
import { markEditorHandled } from "./keys-mark";
import {
  deleteLine,
  dragText,
  duplicateLine,
  indentLines,
  INDENT,
  insertIndent,
  lineCommentToken,
  moveLine,
  toggleLineComment,
} from "./lineops";
import type { CursorRange, EditorTab, SelectionInfo } from "./types";
import { UndoHistory } from "./undo";

export interface EditorHost {
  activeTab: EditorTab;
  updateTab: (id: number, patch: Partial<EditorTab>) => void;
  /** The tab is the one whose text changed: the active one, unless a late result names another. */
  scheduleAnalysis: (text: string, tabId: number) => void;
  showToast: (text: string) => void;
}

export const NO_LINE_COMMENT = "No line comment for this language";
const EMPTY_SELECTION: SelectionInfo = { text: "", start: 0, end: 0 };

/** Keys that act at the extra cursors only when their key value is one character. */
const MULTI_COLLAPSE_KEYS = new Set(["ArrowUp", "ArrowDown", "Home", "End"]);

export function useEditorState(host: EditorHost, options: { now?: () => number } = {}) {
  const { activeTab } = host;
  const activeId = activeTab.id;
  const text = activeTab.text;

  const [undoHistory] = useState(() => new UndoHistory(options.now));
  const caretRef = useRef(0);
  const [reveal, setReveal] = useState<LineRequest>({ line: 0, n: 0 });
  const [selPos, setSelPos] = useState<SelectionRequest>({ start: 0, end: 0, n: 0 });
  const [scrollLine, setScrollLine] = useState<LineRequest>({ line: 0, n: 0 });
  const [cursors, setCursors] = useState<CursorRange[]>([]);
  const [selection, setSelectionState] = useState<SelectionInfo>(EMPTY_SELECTION);
  // The editor reports after every change of its text; an unchanged report draws nothing.
  const setSelectionInfo = (s: SelectionInfo) =>
    setSelectionState((p) => (p.start === s.start && p.end === s.end && p.text === s.text ? p : s));
  const [viewport, setViewport] = useState<ViewportReport>({ first: 0, visible: 0 });

  const [findOpen, setFindOpen] = useState(false);
  const [showReplace, setShowReplace] = useState(false);
  const [query, setQuery] = useState("");
  const [replace, setReplace] = useState("");
  const [findOpts, setFindOpts] = useState<FindOptions>({ regex: false, caseSensitive: false, wholeWord: false });
  const [activeMatchRaw, setActiveMatch] = useState(0);

  const [gotoOpen, setGotoOpen] = useState(false);
  const [gotoInput, setGotoInput] = useState("");

  // A new active tab starts with an empty selection and no extra cursors.
  const [seenId, setSeenId] = useState(activeId);
  if (seenId !== activeId) {
    setSeenId(activeId);
    setSelectionState(EMPTY_SELECTION);
    setCursors([]);
  }

  const q = findOpen ? query : "";
  const findResult = useMemo(() => findMatches(text, q, findOpts), [text, q, findOpts]);
  const matchCount = findResult.matches.length;
  // The active index is bounded whenever the number of matches changes.
  const [seenCount, setSeenCount] = useState(matchCount);
  let activeMatch = activeMatchRaw;
  if (seenCount !== matchCount) {
    setSeenCount(matchCount);
    activeMatch = clampActive(activeMatchRaw, matchCount);
    setActiveMatch(activeMatch);
  }

  const setSelection = (start: number, end: number) => setSelPos((p) => ({ start, end, n: p.n + 1 }));
  const revealLine = (line: number) => setReveal((p) => ({ line, n: p.n + 1 }));

  // A late result may be committed from the closure of an earlier render.
  const activeRef = useRef(activeId);
  activeRef.current = activeId;

  /**
   * The edit commit of a named tab from a recorded state: a result that arrives after its action
   * began. `caret`, when given, is where the caret goes in that tab if it is still the active one;
   * without it the text area keeps what the browser leaves there, and the editor reports that.
   */
  const commitEditTo = (id: number, before: { text: string; caret: number }, newText: string, force: boolean, caret?: number) => {
    undoHistory.record(id, before, force);
    host.updateTab(id, { text: newText, dirty: true });
    host.scheduleAnalysis(newText, id);
    if (caret !== undefined && id === activeRef.current) {
      caretRef.current = caret;
      setSelection(caret, caret);
    }
  };
  const commitEdit = (newText: string, force: boolean, caret?: number) =>
    commitEditTo(activeId, { text, caret: caretRef.current }, newText, force, caret);

  const restore = (r: { text: string; caret: number } | null) => {
    if (!r) return;
    setCursors([]);
    host.updateTab(activeId, { text: r.text, dirty: true });
    caretRef.current = r.caret;
    setSelection(r.caret, r.caret);
    host.scheduleAnalysis(r.text, activeId);
  };
  const doUndo = () => restore(undoHistory.undo(activeId, { text, caret: caretRef.current }));
  const doRedo = () => restore(undoHistory.redo(activeId, { text, caret: caretRef.current }));

  const handleTyping = (newText: string, caret: number) => {
    commitEdit(newText, false);
    caretRef.current = caret;
  };

  const commitRange = (r: { text: string; start: number; end: number }, caret: number) => {
    commitEdit(r.text, true);
    caretRef.current = caret;
    setSelection(r.start, r.end);
  };

  const commitCaret = (r: { text: string; caret: number }, force: boolean) => {
    commitEdit(r.text, force);
    caretRef.current = r.caret;
    setSelection(r.caret, r.caret);
  };

  const applyMultiEdit = (r: MultiEditResult) => {
    commitEdit(r.text, false);
    setCursors(r.cursors);
    const last = r.cursors[r.cursors.length - 1];
    if (last) {
      caretRef.current = last.head;
      setSelection(last.head, last.head);
    }
  };

  const selectCursors = (list: CursorRange[]) => {
    setCursors(list);
    const last = list[list.length - 1];
    if (last) setSelection(last.anchor, last.head);
  };

  const addCursorAtClick = (o: number, previous: number) => {
    setCursors(cursors.length === 0 ? addCaret([caretAt(previous)], o) : addCaret(cursors, o));
    setSelection(o, o);
  };
  const collapseCursors = () => setCursors([]);

  const selectAllOccurrences = () => {
    const input = cursors.length ? cursors : [{ anchor: selection.start, head: selection.end }];
    selectCursors(allOccurrences(text, input));
  };

  const onTextDrag = (start: number, end: number, drop: number, copy: boolean) => {
    const r = dragText(text, start, end, drop, copy);
    if (r) commitRange(r, r.end);
  };

  const multiKey = (e: React.KeyboardEvent<HTMLTextAreaElement>, mod: boolean): boolean => {
    switch (e.key) {
      case "Escape":
        setCursors([]);
        return true;
      case "Backspace":
        applyMultiEdit(deleteBackwardAtCursors(text, cursors));
        return true;
      case "Delete":
        applyMultiEdit(deleteForwardAtCursors(text, cursors));
        return true;
      case "Enter":
        applyMultiEdit(insertAtCursors(text, cursors, "\n"));
        return true;
      case "ArrowLeft":
      case "ArrowRight": {
        const moved = moveCursors(text, cursors, e.key === "ArrowLeft" ? -1 : 1, e.shiftKey);
        setCursors(moved);
        const last = moved[moved.length - 1];
        if (last) setSelection(last.head, last.head);
        return true;
      }
    }
    if (e.key.length === 1 && !mod) {
      applyMultiEdit(insertAtCursors(text, cursors, e.key));
      return true;
    }
    return false;
  };

  const editorKeyDown = (e: React.KeyboardEvent<HTMLTextAreaElement>) => {
    // Input-method composition belongs to the browser.
    if (e.nativeEvent.isComposing || e.keyCode === 229) return;
    const mod = e.metaKey || e.ctrlKey;
    const code = e.code;
    const ta = e.currentTarget;
    const anchor = ta.selectionStart;
    const head = ta.selectionEnd;
    const multi = cursors.length > 0;
    const current = multi ? cursors : [{ anchor, head }];
    const take = () => {
      e.preventDefault();
      markEditorHandled(e.nativeEvent);
    };

    if (mod && code === "KeyD") {
      take();
      selectCursors(addNextOccurrence(text, current));
      return;
    }
    if (mod && e.shiftKey && code === "KeyL") {
      take();
      selectCursors(allOccurrences(text, current));
      return;
    }
    if (!multi && mod && code === "Slash") {
      take();
      const token = lineCommentToken(tabKey(activeTab));
      if (!token) {
        host.showToast(NO_LINE_COMMENT);
        return;
      }
      const r = toggleLineComment(text, anchor, head, token);
      if (r) commitRange(r, r.end);
      return;
    }
    if (!multi && mod && e.shiftKey && code === "KeyK") {
      take();
      commitCaret(deleteLine(text, head), true);
      return;
    }
    if (!multi && e.altKey && !mod && (e.key === "ArrowUp" || e.key === "ArrowDown")) {
      take();
      const r = e.shiftKey ? duplicateLine(text, head) : moveLine(text, head, e.key === "ArrowDown");
      if (r) commitCaret(r, true);
      return;
    }
    if (e.key === "Tab" && !mod) {
      take();
      if (multi) {
        if (!e.shiftKey) applyMultiEdit(insertAtCursors(text, cursors, INDENT));
        return;
      }
      if (!e.shiftKey && !text.slice(anchor, head).includes("\n")) {
        commitCaret(insertIndent(text, anchor, head), false);
        return;
      }
      const r = indentLines(text, anchor, head, e.shiftKey);
      if (r) commitRange(r, r.start);
      return;
    }
    if (multi) {
      // The text area moves only its own caret on these keys; stale extra cursors would type elsewhere.
      if (MULTI_COLLAPSE_KEYS.has(e.key)) {
        setCursors([]);
        return;
      }
      // A character typed at every cursor is left unmarked: its window binding (Alt+Z, Alt+Shift+F)
      // runs after the typing.
      if (multiKey(e, mod)) {
        if (e.key.length === 1) e.preventDefault();
        else take();
      }
    }
  };

  // Find and replace
  const openFind = (withReplace: boolean) => {
    setFindOpen(true);
    if (withReplace) setShowReplace(true);
  };
  const closeFind = () => setFindOpen(false);
  const findNext = () => {
    if (matchCount > 0) setActiveMatch((activeMatch + 1) % matchCount);
  };
  const findPrev = () => {
    if (matchCount > 0) setActiveMatch((activeMatch - 1 + matchCount) % matchCount);
  };
  const replaceOne = () => {
    const m = findResult.matches[activeMatch];
    if (m) commitEdit(replaceMatch(text, m, replace), true);
  };
  const replaceAll = () => {
    const r = replaceAllMatches(text, query, replace, findOpts);
    if (r.count === 0) return;
    commitEdit(r.text, true);
    host.showToast(replacedToast(r.count));
  };

  // Go to line
  const gotoLine = () => {
    setGotoOpen(true);
    setGotoInput("");
  };
  const gotoSubmit = () => {
    const n = gotoInput === "" ? 0 : parseInt(gotoInput, 10);
    const lines = text.split("\n").length;
    if (n >= 1) revealLine(Math.min(n, lines) - 1);
    setGotoOpen(false);
  };

  const onScrub = (line: number) => setScrollLine((p) => ({ line, n: p.n + 1 }));

  return {
    undoHistory,
    caretRef,
    activeTab,
    reveal,
    selPos,
    scrollLine,
    cursors,
    setCursors,
    selection,
    setSelectionInfo,
    viewport,
    setViewport,
    setSelection,
    revealLine,
    commitEdit,
    commitEditTo,
    doUndo,
    doRedo,
    handleTyping,
    applyMultiEdit,
    editorKeyDown,
    addCursorAtClick,
    collapseCursors,
    selectAllOccurrences,
    onTextDrag,
    // find
    findOpen,
    showReplace,
    setShowReplace,
    query,
    setQuery,
    replace,
    setReplace,
    findOpts,
    setFindOpts,
    findResult,
    activeMatch,
    openFind,
    closeFind,
    findNext,
    findPrev,
    replaceOne,
    replaceAll,
    // go to line
    gotoOpen,
    setGotoOpen,
    gotoInput,
    setGotoInput,
    gotoLine,
    openGoto: gotoLine,
    gotoSubmit,
    onScrub,
  };
}

export type EditorState = ReturnType<typeof useEditorState>;
