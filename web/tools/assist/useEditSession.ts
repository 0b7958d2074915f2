/** The fix and edit dialog in the App: `startEdit`, its request, and Apply into the session's tab. */
import { createElement, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries } from "../../editor/command-entry";
import type { Diagnostic, EditorTab, SelectionInfo } from "../../editor/types";
import { useSelectionBefore } from "../tracked-range";
import type { PanelEntry } from "../panel";
import { AssistEditDialog, type AssistEditDialogProps } from "./AssistEditDialog";
import { AssistLane } from "./client";
import type { AssistConfig } from "./config";
import {
  APPLIED,
  applyProposal,
  beginEdit,
  editDelta,
  editDone,
  editError,
  editStopped,
  fixContext,
  NOTHING_TO_EDIT,
  restartEdit,
  type EditKind,
  type EditSession,
  type EditTarget,
} from "./edit-session";
import { NEEDS_DESKTOP } from "./explain";

export interface EditHost {
  inDesktopShell: () => boolean;
  selection: SelectionInfo;
  activeTab: EditorTab;
  findTab: (id: number) => EditorTab | undefined;
  /** A tab's shown findings: its diagnostics, then its style diagnostics. */
  shownDiagnostics: (tab: EditorTab) => readonly Diagnostic[];
  assistConfig: AssistConfig;
  /** Commits text to the tab, whose text was `before`, as a new undo step of its own, the caret at `caret`. */
  commitEditTo: (tabId: number, before: string, text: string, caret: number) => void;
  /** The label of Undo's keys. */
  undoKeys: string;
}

export const editSessionCommands = (e: { startEdit: (kind: EditKind) => unknown }) =>
  commandEntries({
    "assist.fix": { title: "Fix with AI", run: () => e.startEdit("fix") },
    "assist.edit": { title: "Edit with AI…", run: () => e.startEdit("edit") },
  });

export function useEditSession(host: EditHost) {
  const [editSession, setEditSession] = useState<EditSession | null>(null);
  const latest = useLatest({ host, editSession });
  const target = useRef<EditTarget | null>(null);
  const [lane] = useState(() => new AssistLane());
  const showToast = useShowToast();
  // The target follows each text of its tab drawn while the dialog is open.
  const near = useSelectionBefore(host.activeTab.id, host.selection);
  if (target.current && editSession) {
    const t = target.current;
    const tab = host.findTab(t.tabId);
    if (tab) t.follow(tab.text, t.tabId === host.activeTab.id ? near : undefined);
  }

  const update = (f: (s: EditSession) => EditSession) => setEditSession((s) => s && f(s));

  const runEditRequest = (r: { kind: EditKind; original: string; instruction: string }) => {
    const h = latest.current.host;
    // The session's own tab, whichever is active now.
    const tab = (target.current && h.findTab(target.current.tabId)) ?? h.activeTab;
    update(restartEdit);
    lane.start(
      {
        kind: r.kind,
        language: tab.language,
        code: r.original,
        context: r.kind === "fix" ? fixContext(h.shownDiagnostics(tab)) : "",
        instruction: r.instruction,
        config: h.assistConfig,
      },
      {
        onDeltas: (pieces) => flushSync(() => update((s) => editDelta(s, pieces))),
        onDone: (answer) => update((s) => editDone(s, answer)),
        onError: (message) => update((s) => editError(s, message)),
      },
    );
  };

  const startEdit = (kind: EditKind) => {
    const h = latest.current.host;
    if (!h.inDesktopShell()) return showToast(NEEDS_DESKTOP);
    const begun = beginEdit(kind, h.selection, h.activeTab);
    if (!begun) return showToast(NOTHING_TO_EDIT);
    lane.reset();
    target.current = begun.target;
    setEditSession(begun.session);
    if (kind === "fix") runEditRequest({ kind, original: begun.session.original, instruction: "" });
  };

  const rerun = (s: EditSession | null) => s && runEditRequest(s);

  const editProps: Omit<AssistEditDialogProps, "state"> = {
    model: host.assistConfig.model,
    undoKeys: host.undoKeys,
    onInstruction: (instruction: string) => update((s) => ({ ...s, instruction })),
    onSubmit: () => {
      const s = latest.current.editSession;
      if (s && s.instruction.trim() !== "") rerun(s);
    },
    onRetry: () => rerun(latest.current.editSession),
    onApply: () => {
      const { host: h, editSession: s } = latest.current;
      if (!s || s.phase !== "diff" || !target.current) return;
      const tab = h.findTab(target.current.tabId);
      const applied = applyProposal(target.current, s.proposed, tab);
      if ("refused" in applied) return showToast(applied.refused);
      h.commitEditTo(target.current.tabId, tab?.text ?? target.current.text, applied.text, applied.caret);
      showToast(APPLIED);
      setEditSession(null);
    },
    onDiscard: () => setEditSession(null),
    onClose: () => {
      lane.stop();
      setEditSession(null);
    },
    onStop: () => {
      lane.stop();
      update(editStopped);
    },
  };

  return {
    startEdit,
    commands: editSessionCommands({ startEdit }),
    panel: {
      id: "assist-edit",
      place: "top",
      open: editSession !== null,
      render: () => editSession && createElement(AssistEditDialog, { state: editSession, ...editProps }),
    } satisfies PanelEntry,
  };
}
