/**
 * The editor's own key map: the keys the text area takes before the window's bindings see them
 * (line edits, comments, indenting, and typing at extra cursors).
 */
import type React from "react";
import { chordMatches, type Chord } from "./chords";
import { addNextOccurrence, allOccurrences, deleteBackwardAtCursors, deleteForwardAtCursors, insertAtCursors, moveCursors } from "./cursors";
import { markEditorHandled } from "./keys-mark";
import { deleteLine, duplicateLine, indentLines, INDENT, insertIndent, lineCommentToken, moveLine, toggleLineComment } from "./lineops";
import { tabKey } from "./paths";
import { useShowToast } from "./toast";
import type { EditorTab } from "./types";
import type { CursorState } from "./useCursors";
import type { EditCommit } from "./useEditCommit";

export const NO_LINE_COMMENT = "No line comment for this language";

/** The command table's "Select All Occurrences" row shows this chord; the editor binds it, not the window. */
export const SELECT_ALL_OCCURRENCES_KEYS: Chord = { shift: true, mod: true, code: "KeyL" };

/** Keys that act at the extra cursors only when their key value is one character. */
const MULTI_COLLAPSE_KEYS = new Set(["ArrowUp", "ArrowDown", "Home", "End"]);

type KeyEvent = React.KeyboardEvent<HTMLTextAreaElement>;

/** The flags and names of a key press that tell which command, if any, it runs. */
export type KeyChord = Pick<KeyboardEvent, "key" | "code" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey">;

/** `isCommandKey`: true for a chord that runs one of the window's commands. */
export function useEditorKeys(
  tab: EditorTab,
  cursors: CursorState,
  edits: EditCommit,
  isCommandKey: (e: KeyChord) => boolean = () => false,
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
    if (e.key.length === 1 && !mod && !isCommandKey(e)) {
      cursors.apply(insertAtCursors(text, list, e.key));
      return true;
    }
    return false;
  };

  return (e: KeyEvent) => {
    // Input-method composition belongs to the browser.
    if (e.nativeEvent.isComposing || e.keyCode === 229) return;
    const mod = e.metaKey || e.ctrlKey;
    const code = e.code;
    const ta = e.currentTarget;
    const anchor = ta.selectionStart;
    const head = ta.selectionEnd;
    const multi = list.length > 0;
    const current = multi ? list : [{ anchor, head }];
    const take = () => {
      e.preventDefault();
      markEditorHandled(e.nativeEvent);
    };

    if (mod && code === "KeyD") {
      take();
      cursors.select(addNextOccurrence(text, current));
      return;
    }
    if (chordMatches(SELECT_ALL_OCCURRENCES_KEYS, e)) {
      take();
      cursors.select(allOccurrences(text, current));
      return;
    }
    if (!multi && mod && code === "Slash") {
      take();
      const token = lineCommentToken(tabKey(tab));
      if (!token) {
        showToast(NO_LINE_COMMENT);
        return;
      }
      const r = toggleLineComment(text, anchor, head, token);
      if (r) edits.commitRange(r, r.end);
      return;
    }
    if (!multi && mod && e.shiftKey && code === "KeyK") {
      take();
      edits.commitCaret(deleteLine(text, head), true);
      return;
    }
    if (!multi && e.altKey && !mod && (e.key === "ArrowUp" || e.key === "ArrowDown")) {
      take();
      const r = e.shiftKey ? duplicateLine(text, head) : moveLine(text, head, e.key === "ArrowDown");
      if (r) edits.commitCaret(r, true);
      return;
    }
    if (e.key === "Tab" && !mod) {
      take();
      if (multi) {
        if (!e.shiftKey) cursors.apply(insertAtCursors(text, list, INDENT));
        return;
      }
      if (!e.shiftKey && !text.slice(anchor, head).includes("\n")) {
        edits.commitCaret(insertIndent(text, anchor, head), false);
        return;
      }
      const r = indentLines(text, anchor, head, e.shiftKey);
      if (r) edits.commitRange(r, r.start);
      return;
    }
    if (multi) {
      // The text area moves only its own caret on these keys; stale extra cursors would type elsewhere.
      if (MULTI_COLLAPSE_KEYS.has(e.key)) {
        cursors.collapse();
        return;
      }
      if (multiKey(e, mod)) take();
    }
  };
}
