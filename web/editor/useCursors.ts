/** The extra cursors and the selection the editor reports, for the active tab. */
import { useState } from "react";
import {
  addCaret,
  allOccurrences,
  caretAt,
  insertAtCursors,
  pasteAtCursors,
  rangeEnd,
  rangeStart,
  typedOver,
  type MultiEditResult,
} from "./cursors";
import type { CursorRange, SelectionInfo } from "./types";
import type { EditCommit } from "./useEditCommit";

const EMPTY_SELECTION: SelectionInfo = { text: "", start: 0, end: 0 };

export function useCursors(activeId: number, text: string, edits: EditCommit) {
  // The cursors with the text they stand in: a change of the text by anything but an edit at the
  // cursors (a format, a replacement, a conversion, an edit the text area made on its own) clears
  // them, since their offsets were for the text it replaced.
  const [held, setHeld] = useState<{ list: CursorRange[]; text: string }>({ list: [], text });
  let list = held.list;
  if (list.length > 0 && held.text !== text) {
    list = [];
    setHeld({ list, text });
  }
  const setList = (next: CursorRange[], forText = text) => setHeld({ list: next, text: forText });
  const [selection, setSelectionState] = useState<SelectionInfo>(EMPTY_SELECTION);
  // The editor reports after every change of its text; an unchanged report draws nothing.
  const report = (s: SelectionInfo) =>
    setSelectionState((p) => (p.start === s.start && p.end === s.end && p.text === s.text ? p : s));

  // A new active tab starts with an empty selection and no extra cursors.
  const [seenId, setSeenId] = useState(activeId);
  if (seenId !== activeId) {
    setSeenId(activeId);
    setSelectionState(EMPTY_SELECTION);
    setList([]);
  }

  /** New cursors with the text area's own selection on the last of them. */
  const select = (next: CursorRange[]) => {
    setList(next);
    const last = next[next.length - 1];
    if (last) edits.setSelection(last.anchor, last.head);
  };

  /** Moved cursors with the text area's caret at the head of the last. */
  const place = (next: CursorRange[]) => {
    setList(next);
    const last = next[next.length - 1];
    if (last) edits.setSelection(last.head, last.head);
  };

  /** An edit at every cursor. */
  const apply = (r: MultiEditResult) => {
    // The text area's caret goes to the head of the last cursor.
    edits.commitEdit(r.text, false, r.cursors[r.cursors.length - 1]?.head);
    setList(r.cursors, r.text);
  };

  const collapse = () => setList([]);

  /** A paste while extra cursors exist goes to every cursor; true when it was taken. */
  const paste = (clip: string): boolean => {
    if (list.length === 0) return false;
    if (clip !== "") apply(pasteAtCursors(text, list, clip));
    return true;
  };

  /**
   * What the text area typed over its own selection, the last cursor's range, goes to every
   * cursor; true when it was taken (the text area is then given the new text).
   */
  const typeAt = (value: string): boolean => {
    const last = list[list.length - 1];
    const typed = last ? typedOver(text, value, rangeStart(last), rangeEnd(last)) : null;
    if (typed === null) return false;
    apply(insertAtCursors(text, list, typed));
    return true;
  };

  const addAtClick = (o: number, previous: number) => {
    setList(list.length === 0 ? addCaret([caretAt(previous)], o) : addCaret(list, o));
    edits.setSelection(o, o);
  };

  const selectAllOccurrences = () => {
    const input = list.length ? list : [{ anchor: selection.start, head: selection.end }];
    select(allOccurrences(text, input));
  };

  return { list, selection, report, select, place, apply, collapse, paste, typeAt, addAtClick, selectAllOccurrences };
}

export type CursorState = ReturnType<typeof useCursors>;
