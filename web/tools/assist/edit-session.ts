/** The fix and edit dialog's session: what it works on, where Apply writes, and its phases. */
import type { Diagnostic, SelectionInfo } from "../../editor/types";
import { Answer } from "./answer";
import { NO_ANSWER_TEXT, STOPPED_BEFORE_TEXT } from "./explain";
import { TrackedRange } from "../tracked-range";
import { endingAs, proposalOf, readProposal, type ProposalReading } from "./proposal";

export type EditKind = "fix" | "edit";
export type EditPhase = "prompt" | "streaming" | "diff" | "error";

export interface EditSession {
  kind: EditKind;
  phase: EditPhase;
  instruction: string;
  scopeLabel: string;
  original: string;
  /** The answer so far, as received. */
  stream: Answer;
  /** The proposal cut out of the answer. */
  proposed: Answer;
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
    stream: Answer.of(),
    proposed: Answer.of(),
    error: "",
  };
  return { session, target };
}

/** The shown findings as the fix request's context, one "Line {n}: {message}" each, n counted from 1. */
export function fixContext(shown: readonly Diagnostic[]): string {
  return shown.map((d) => `Line ${d.line + 1}: ${d.message}`).join("\n");
}

// What each stream proposes, read as its pieces arrive: at its end only the last pieces are left to read.
const readings = new WeakMap<Answer, ProposalReading>();

function readingOf(answer: Answer, before?: Answer): ProposalReading {
  let r = readings.get(answer);
  if (!r) {
    r = readProposal((before && readings.get(before)) ?? null, answer);
    readings.set(answer, r);
  }
  return r;
}

export const restartEdit = (s: EditSession): EditSession => ({ ...s, phase: "streaming", stream: Answer.of(), proposed: Answer.of(), error: "" });
export function editDelta(s: EditSession, pieces: readonly string[]): EditSession {
  const stream = s.stream.append(pieces);
  readingOf(stream, s.stream);
  return { ...s, stream };
}
export const editError = (s: EditSession, message: string): EditSession => ({ ...s, phase: "error", error: message });

/**
 * The diff of what an answer proposes. A proposal made of nothing is never offered for Apply (it
 * would delete the whole target): the session fails with what was missing.
 */
function proposing(s: EditSession, answer: Answer, noText: string): EditSession {
  if (answer.isBlank()) return editError(s, noText);
  // The whole answer is most often the stream read already.
  const code = proposalOf(readingOf(s.stream.equals(answer) ? s.stream : answer));
  if (code.isBlank()) return editError(s, NO_CODE);
  const proposed = endingAs(code, s.original);
  return { ...s, phase: "diff", proposed };
}

export const editDone = (s: EditSession, answer: Answer): EditSession => proposing(s, answer, NO_ANSWER_TEXT);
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
  proposal: Answer,
  tab: { id: number; text: string } | undefined,
): { text: string; caret: number } | { refused: string } {
  if (!tab || tab.id !== target.tabId) return { refused: APPLY_TAB_CLOSED };
  const at = target.in(tab.text);
  if (!at) return { refused: APPLY_TEXT_CHANGED };
  const text = proposal.toString();
  return { text: tab.text.slice(0, at.start) + text + tab.text.slice(at.end), caret: at.start + text.length };
}
