/** Running a conversion on the active tab's input and putting its result back. */
import type { SelectionInfo } from "../../editor/types";
import { TrackedRange } from "../tracked-range";

/**
 * What a conversion read: the range of its tab's text that was the input (the selection, or the
 * whole text), which follows the edits made to the tab since, and the text it held then.
 */
export interface ConvertSource {
  range: TrackedRange;
  input: string;
}

export interface ConvertResult {
  text: string;
  source: ConvertSource;
}

export interface ConvertTab {
  id: number;
  text: string;
}

export type Converter = (op: string, text: string) => Promise<string>;

/** The selected text when there is one, else the whole document. */
export function convertInput(tab: ConvertTab, selection: SelectionInfo): string {
  return selection.text ? selection.text : tab.text;
}

export function scopeLabel(selection: SelectionInfo): string {
  return selection.text ? `selection · ${selection.text.length} chars` : "document";
}

/** A failure as shown: the backend's text as it is, a thrown error as "Kind: message". */
export function failureText(err: unknown): string {
  return String(err);
}

export async function runConvertOp(
  op: string,
  tab: ConvertTab,
  selection: SelectionInfo,
  convert: Converter,
  /** Told of the range read, which the caller follows through the edits made while the result waits. */
  onStart?: (range: TrackedRange) => void,
): Promise<ConvertResult> {
  const source: ConvertSource = selection.text
    ? { range: new TrackedRange(tab.id, selection.start, selection.end, false, tab.text), input: selection.text }
    : { range: new TrackedRange(tab.id, 0, tab.text.length, true, tab.text), input: tab.text };
  onStart?.(source.range);
  return { text: await convert(op, source.input), source };
}

/** A text with a range replaced, and the caret after the inserted text. */
export interface Replaced {
  text: string;
  caret: number;
}

const splice = (text: string, start: number, end: number, insert: string): Replaced => ({
  text: text.slice(0, start) + insert + text.slice(end),
  caret: start + insert.length,
});

/**
 * The text of the result's own tab with the result in place of what it was made from, or null
 * when that text was edited since (or `tab` is another tab).
 */
export function replacedText(result: ConvertResult, tab: ConvertTab): Replaced | null {
  const src = result.source;
  if (tab.id !== src.range.tabId) return null;
  const at = src.range.in(tab.text);
  return at && tab.text.slice(at.start, at.end) === src.input ? splice(tab.text, at.start, at.end, result.text) : null;
}
