/** Running a conversion on the active tab's input and putting its result back. */
import type { SelectionInfo } from "../../editor/types";

/** What a conversion read: the tab and its whole text at that moment. */
export interface ConvertSource {
  tabId: number;
  text: string;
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
  const source = { tabId: tab.id, text: tab.text };
  return { text: await convert(op, convertInput(tab, selection)), source };
}

/**
 * The tab's text with the result in place of the selection (or of everything), or null when the
 * tab the result came from has been edited since: the selection then no longer names the text
 * that was converted. `anyTab` lets the result go into another tab as it stands now.
 */
export function replacedText(
  result: ConvertResult,
  tab: ConvertTab,
  selection: SelectionInfo,
  anyTab: boolean,
): string | null {
  const sameTab = tab.id === result.source.tabId;
  if (sameTab ? tab.text !== result.source.text : !anyTab) return null;
  if (!selection.text) return result.text;
  return tab.text.slice(0, selection.start) + result.text + tab.text.slice(selection.end);
}
