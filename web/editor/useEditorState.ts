/**
 * The editor's share of the App's state and callbacks, one hook per concern around the one commit
 * step, over a small host: the workbench's App and the test host use the same code.
 */
import { useState } from "react";
import type { KeyPress } from "./chords";
import type { LineRequest, ViewportReport } from "./Editor";
import { commandEntries, type CommandRun } from "./command-entry";
import { useCursors } from "./useCursors";
import { useEditCommit, type EditorHost } from "./useEditCommit";
import { useEditorKeys } from "./useEditorKeys";
import { useFind } from "./useFind";
import { useGotoLine } from "./useGotoLine";

/** What the editor shows of its text, and the minimap's requests to scroll it. */
function useViewport() {
  const [viewport, setViewport] = useState<ViewportReport>({ first: 0, visible: 0 });
  const [scrollLine, setScrollLine] = useState<LineRequest>({ line: 0, n: 0 });
  const scrub = (line: number) => setScrollLine((p) => ({ line, n: p.n + 1 }));
  return { viewport, setViewport, scrollLine, scrub };
}

/** The Edit menu's rows. */
export const editorCommands = (e: {
  undo: CommandRun;
  redo: CommandRun;
  openFind: (withReplace: boolean) => unknown;
  selectAllOccurrences: CommandRun;
  gotoLine: CommandRun;
}) =>
  commandEntries({
    "edit.undo": { title: "Undo", run: e.undo },
    "edit.redo": { title: "Redo", run: e.redo },
    "edit.find": { title: "Find", run: () => e.openFind(false) },
    "edit.replace": { title: "Replace", run: () => e.openFind(true) },
    "edit.selectAll": { title: "Select All Occurrences", run: e.selectAllOccurrences },
    "edit.gotoLine": { title: "Go to Line…", run: e.gotoLine },
  });

/** `isCommandKey`: true for a key chord that runs one of the window's commands, which then types nothing. */
export function useEditorState(host: EditorHost, options: { now?: () => number; isCommandKey?: (e: KeyPress) => boolean } = {}) {
  const { activeTab } = host;
  // An undo or redo drops the extra cursors: they stood in the text it replaces.
  const edits = useEditCommit(host, { now: options.now, onRestore: () => cursors.collapse() });
  const cursors = useCursors(activeTab.id, activeTab.text, edits);
  const find = useFind(activeTab.text, edits);
  const goto = useGotoLine(activeTab.text, edits);
  const view = useViewport();
  const keyDown = useEditorKeys(activeTab, cursors, edits, options.isCommandKey);
  const commands = editorCommands({
    undo: edits.undo,
    redo: edits.redo,
    openFind: find.open,
    selectAllOccurrences: cursors.selectAllOccurrences,
    gotoLine: goto.open,
  });
  return { activeTab, edits, cursors, find, goto, view, keyDown, commands };
}

export type EditorState = ReturnType<typeof useEditorState>;
