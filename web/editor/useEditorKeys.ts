/**
 * The editor's own key map: the keys the text area takes before the window's bindings see them
 * (line edits, comments, indenting, and typing at extra cursors).
 */
import type React from "react";
import { isOneChar } from "./chars";
import { chordMatches, type Chord, type KeyPress } from "./chords";
import { addNextOccurrence, allOccurrences, deleteBackwardAtCursors, deleteForwardAtCursors, insertAtCursors, moveCursors } from "./cursors";
import { markEditorHandled } from "./keys-mark";
import { deleteLine, duplicateLine, indentLines, INDENT, insertIndent, lineCommentToken, moveLine, toggleLineComment } from "./lineops";
import { tabKey } from "./paths";
import { useShowToast } from "./toast";
import type { CursorRange, EditorTab } from "./types";
import type { CursorState } from "./useCursors";
import type { EditCommit } from "./useEditCommit";

export const NO_LINE_COMMENT = "No line comment for this language";

/** The command table's "Select All Occurrences" row shows this chord; the editor binds it, not the window. */
export const SELECT_ALL_OCCURRENCES_KEYS: Chord = { shift: true, mod: true, code: "KeyL" };

/** Keys that act at the extra cursors only when their key value is one character. */
const MULTI_COLLAPSE_KEYS = new Set(["ArrowUp", "ArrowDown", "Home", "End"]);

type KeyEvent = React.KeyboardEvent<HTMLTextAreaElement>;

/** What a chord of the editor acts on: the press's text, selection and cursors. */
interface KeyTarget {
  tab: EditorTab;
  text: string;
  anchor: number;
  head: number;
  /** The extra cursors, or the text area's selection when there are none. */
  current: CursorRange[];
  multi: boolean;
  cursors: CursorState;
  edits: EditCommit;
  showToast: (text: string) => void;
}

export interface EditorKey {
  chord: Chord;
  /** Taken only without extra cursors: with them the press goes on to the multi-cursor keys. */
  single?: true;
  run: (t: KeyTarget) => void;
}

const toggleComment = ({ tab, text, anchor, head, edits, showToast }: KeyTarget) => {
  const token = lineCommentToken(tabKey(tab));
  if (!token) return showToast(NO_LINE_COMMENT);
  const r = toggleLineComment(text, anchor, head, token);
  if (r) edits.commitRange(r, r.end);
};

const moveOrCopyLine = (make: (text: string, head: number) => { text: string; caret: number } | null) => (t: KeyTarget) => {
  const r = make(t.text, t.head);
  if (r) t.edits.commitCaret(r, true);
};

const indent = ({ text, anchor, head, multi, cursors, edits }: KeyTarget) => {
  if (multi) return cursors.apply(insertAtCursors(text, cursors.list, INDENT));
  if (!text.slice(anchor, head).includes("\n")) return edits.commitCaret(insertIndent(text, anchor, head), false);
  const r = indentLines(text, anchor, head, false);
  if (r) edits.commitRange(r, r.start);
};

const outdent = ({ text, anchor, head, multi, edits }: KeyTarget) => {
  if (multi) return;
  const r = indentLines(text, anchor, head, true);
  if (r) edits.commitRange(r, r.start);
};

const line = (key: "ArrowUp" | "ArrowDown", shift: boolean): Chord => ({ alt: true, mod: false, shift, key });
const duplicate = moveOrCopyLine(duplicateLine);

/**
 * The editor's own chords, taken from the text area before the window's bindings see the press.
 * No press is both one of these and a window's chord but where shortcuts.test.ts lists it.
 */
export const EDITOR_KEYS: readonly EditorKey[] = [
  { chord: { mod: true, code: "KeyD" }, run: (t) => t.cursors.select(addNextOccurrence(t.text, t.current)) },
  { chord: SELECT_ALL_OCCURRENCES_KEYS, run: (t) => t.cursors.select(allOccurrences(t.text, t.current)) },
  { chord: { mod: true, code: "Slash" }, single: true, run: toggleComment },
  { chord: { mod: true, shift: true, code: "KeyK" }, single: true, run: (t) => t.edits.commitCaret(deleteLine(t.text, t.head), true) },
  { chord: line("ArrowUp", false), single: true, run: moveOrCopyLine((text, head) => moveLine(text, head, false)) },
  { chord: line("ArrowDown", false), single: true, run: moveOrCopyLine((text, head) => moveLine(text, head, true)) },
  { chord: line("ArrowUp", true), single: true, run: duplicate },
  { chord: line("ArrowDown", true), single: true, run: duplicate },
  { chord: { mod: false, shift: false, key: "Tab" }, run: indent },
  { chord: { mod: false, shift: true, key: "Tab" }, run: outdent },
];

/** `isCommandKey`: true for a chord that runs one of the window's commands. */
export function useEditorKeys(
  tab: EditorTab,
  cursors: CursorState,
  edits: EditCommit,
  isCommandKey: (e: KeyPress) => boolean = () => false,
) {
  const showToast = useShowToast();
  const text = tab.text;
  const list = cursors.list;

  const multiKey = (e: KeyEvent, mod: boolean): boolean => {
    switch (e.key) {
      case "Escape":
        cursors.collapse();
        return true;
      case "Backspace":
        cursors.apply(deleteBackwardAtCursors(text, list));
        return true;
      case "Delete":
        cursors.apply(deleteForwardAtCursors(text, list));
        return true;
      case "Enter":
        cursors.apply(insertAtCursors(text, list, "\n"));
        return true;
      case "ArrowLeft":
      case "ArrowRight":
        cursors.place(moveCursors(text, list, e.key === "ArrowLeft" ? -1 : 1, e.shiftKey));
        return true;
    }
    // A chord that runs a command (Alt+Z, Alt+Shift+F) types nothing: the command is all it does.
    if (isOneChar(e.key) && !mod && !isCommandKey(e)) {
      cursors.apply(insertAtCursors(text, list, e.key));
      return true;
    }
    return false;
  };

  return (e: KeyEvent) => {
    // Input-method composition belongs to the browser.
    if (e.nativeEvent.isComposing || e.keyCode === 229) return;
    const multi = list.length > 0;
    const take = () => {
      e.preventDefault();
      markEditorHandled(e.nativeEvent);
    };
    const key = EDITOR_KEYS.find((k) => chordMatches(k.chord, e) && !(k.single && multi));
    if (key) {
      take();
      const { selectionStart: anchor, selectionEnd: head } = e.currentTarget;
      const current = multi ? list : [{ anchor, head }];
      key.run({ tab, text, anchor, head, current, multi, cursors, edits, showToast });
      return;
    }
    if (multi) {
      // The text area moves only its own caret on these keys; stale extra cursors would type elsewhere.
      if (MULTI_COLLAPSE_KEYS.has(e.key)) {
        cursors.collapse();
        return;
      }
      if (multiKey(e, e.metaKey || e.ctrlKey)) take();
    }
  };
}
