/** The explain popup's state and its transitions; events change it only while it is open. */
import type { SelectionInfo } from "../../editor/types";
import { Answer } from "./answer";

export type ExplainStatus = "streaming" | "done" | "error";

export interface ExplainPopupState {
  open: boolean;
  title: string;
  status: ExplainStatus;
  /** The answer so far, the whole answer, or the error message. */
  text: Answer;
}

export const closedExplainPopup: ExplainPopupState = { open: false, title: "", status: "streaming", text: Answer.of() };

export const NOTHING_TO_EXPLAIN = "Nothing to explain";
export const NO_ANSWER_TEXT = "the model backend sent no answer text";
export const STOPPED_BEFORE_TEXT = "stopped before any answer text arrived";

/** Empty or white space only: an answer that brings nothing. */
export const isBlank = (text: string) => text.trim() === "";
export const NEEDS_DESKTOP = "AI Assist needs the desktop app";

/** The code to explain and the popup it opens; null when there is nothing but white space. */
export function beginExplain(selection: SelectionInfo, text: string): { code: string; popup: ExplainPopupState } | null {
  const onSelection = selection.text !== "";
  const code = onSelection ? selection.text : text;
  if (code.trim() === "") return null;
  const title = `Explain ${onSelection ? "selection" : "document"}`;
  return { code, popup: { open: true, title, status: "streaming", text: Answer.of() } };
}

const whileOpen =
  <A extends unknown[]>(f: (s: ExplainPopupState, ...a: A) => ExplainPopupState) =>
  (s: ExplainPopupState, ...a: A): ExplainPopupState =>
    s.open ? f(s, ...a) : s;

export const explainDelta = whileOpen((s, pieces: readonly string[]) => ({ ...s, text: s.text.append(pieces) }));
// An answer without text is a failure, never "done" over an empty popup. The whole answer is most
// often the pieces shown already: the popup keeps them, and what it drew of them.
export const explainDone = whileOpen((s, answer: Answer) =>
  answer.isBlank()
    ? { ...s, status: "error", text: Answer.of(NO_ANSWER_TEXT) }
    : { ...s, status: "done", text: s.text.equals(answer) ? s.text : answer },
);
export const explainError = whileOpen((s, message: string) => ({ ...s, status: "error", text: Answer.of(message) }));
export const explainStopped = whileOpen((s) =>
  s.text.isBlank() ? { ...s, status: "error", text: Answer.of(STOPPED_BEFORE_TEXT) } : { ...s, status: "done" },
);
export const explainClosed = (s: ExplainPopupState): ExplainPopupState => ({ ...s, open: false });

/** Following the stream: the reader is within 40 px of the end. */
export function nearEnd(el: { scrollHeight: number; scrollTop: number; clientHeight: number }): boolean {
  return el.scrollHeight - el.scrollTop - el.clientHeight < 40;
}
