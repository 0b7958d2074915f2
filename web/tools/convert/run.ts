/** Running a conversion on the active tab's input and putting its result back. */
import type { SelectionInfo } from "../../editor/types";

/**
 * What a conversion read: the tab, and the range of its text that was the input (the selection,
 * or the whole text) with the text it held then.
 */
export interface ConvertSource {
  tabId: number;
  start: number;
  end: number;
  input: string;
  whole: boolean;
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
): Promise<ConvertResult> {
  const whole = !selection.text;
  const source: ConvertSource = whole
    ? { tabId: tab.id, start: 0, end: tab.text.length, input: tab.text, whole }
    : { tabId: tab.id, start: selection.start, end: selection.end, input: selection.text, whole };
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
 * The tab's text with the result in place of what it was made from, or null when that range no
 * longer holds the text that was converted. `anyTab` lets the result go into another tab, in place
 * of its selection (or of everything) as it stands now.
 */
export function replacedText(
  result: ConvertResult,
  tab: ConvertTab,
  selection: SelectionInfo,
  anyTab: boolean,
): Replaced | null {
  const src = result.source;
  if (tab.id !== src.tabId) {
    if (!anyTab) return null;
    return selection.text ? splice(tab.text, selection.start, selection.end, result.text) : splice(tab.text, 0, tab.text.length, result.text);
  }
  const holds = src.whole ? tab.text === src.input : tab.text.slice(src.start, src.end) === src.input;
  return holds ? splice(tab.text, src.start, src.end, result.text) : null;
}
