/** The fix and edit dialog's session: what it works on, where Apply writes, and its phases. */
import type { Diagnostic, SelectionInfo } from "../../editor/types";
import { isBlank, NO_ANSWER_TEXT, STOPPED_BEFORE_TEXT } from "./explain";
import { TrackedRange } from "../tracked-range";
import { extractProposal } from "./proposal";

export type EditKind = "fix" | "edit";
export type EditPhase = "prompt" | "streaming" | "diff" | "error";

export interface EditSession {
  kind: EditKind;
  phase: EditPhase;
  instruction: string;
  scopeLabel: string;
  original: string;
  stream: string;
  proposed: string;
  error: string;
}

/** Where Apply writes: the range the session started on, in its tab, following the edits made since. */
export type EditTarget = TrackedRange;

export const editKindLabels: Record<EditKind, string> = { fix: "Fix", edit: "Edit" };

export const NOTHING_TO_EDIT = "Nothing to edit";
export const NO_CODE = "the answer holds no code to apply";

export function editTitle(s: Pick<EditSession, "kind" | "scopeLabel">): string {
  return `${editKindLabels[s.kind]} · ${s.scopeLabel}`;
}

/** A new session on the selection, or on the whole text without one; null when there is nothing to work on. */
export function beginEdit(
  kind: EditKind,
  selection: SelectionInfo,
  tab: { id: number; text: string },
): { session: EditSession; target: EditTarget } | null {
  const onSelection = selection.text !== "";
  const original = onSelection ? selection.text : tab.text;
  if (original.trim() === "") return null;
  const target = onSelection
    ? new TrackedRange(tab.id, selection.start, selection.end, false, tab.text)
    : new TrackedRange(tab.id, 0, tab.text.length, true, tab.text);
  const session: EditSession = {
    kind,
    phase: kind === "edit" ? "prompt" : "streaming",
    instruction: "",
    scopeLabel: onSelection ? `selection · ${selection.text.length} chars` : "document",
    original,
    stream: "",
    proposed: "",
    error: "",
  };
  return { session, target };
}

/** The shown findings as the fix request's context, one "Line {n}: {message}" each, n counted from 1. */
export function fixContext(shown: readonly Diagnostic[]): string {
  return shown.map((d) => `Line ${d.line + 1}: ${d.message}`).join("\n");
}

const lfOnly = (text: string) => (text.includes("\r") ? text.replace(/\r\n?/g, "\n") : text);

export const restartEdit = (s: EditSession): EditSession => ({ ...s, phase: "streaming", stream: "", proposed: "", error: "" });
export const editDelta = (s: EditSession, piece: string): EditSession => ({ ...s, stream: s.stream + piece });
export const editError = (s: EditSession, message: string): EditSession => ({ ...s, phase: "error", error: message });

/**
 * The diff of what an answer proposes. A proposal made of nothing is never offered for Apply (it
 * would delete the whole target): the session fails with what was missing.
 */
function proposing(s: EditSession, answer: string, noText: string): EditSession {
  if (isBlank(answer)) return editError(s, noText);
  // The document holds LF line ends only (the text area turns any other into LF): the diff shows
  // the proposal as Apply will write it.
  const proposed = extractProposal(lfOnly(answer));
  if (isBlank(proposed)) return editError(s, NO_CODE);
  return { ...s, phase: "diff", proposed };
}

export const editDone = (s: EditSession, answer: string): EditSession => proposing(s, answer, NO_ANSWER_TEXT);
export const editStopped = (s: EditSession): EditSession => proposing(s, s.stream, STOPPED_BEFORE_TEXT);

export const APPLIED = "Applied";
export const APPLY_TAB_CLOSED = "Apply failed — the document was closed";
export const APPLY_TEXT_CHANGED = "Apply failed — the text changed since the request started";

/**
 * The text Apply writes into the session's tab with the caret after the proposal, or the toast
 * that refuses it: the target, followed through the edits made since, must be whole.
 */
export function applyProposal(
  target: EditTarget,
  proposal: string,
  tab: { id: number; text: string } | undefined,
): { text: string; caret: number } | { refused: string } {
  if (!tab || tab.id !== target.tabId) return { refused: APPLY_TAB_CLOSED };
  const at = target.in(tab.text);
  if (!at) return { refused: APPLY_TEXT_CHANGED };
  return { text: tab.text.slice(0, at.start) + proposal + tab.text.slice(at.end), caret: at.start + proposal.length };
}
