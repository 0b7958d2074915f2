/** What the App does with conversions, over a getter of the latest render's state. */
import type { SelectionInfo } from "../../editor/types";
import type { Span, TrackedRange } from "../tracked-range";
import { failureText, replacedText, runConvertOp, type ConvertResult, type Converter } from "./run";

export interface ConvertHost {
  /** The active tab. */
  tab: { id: number; text: string; language: string };
  selection: SelectionInfo;
  /** Commits the active tab's text; `caret` is where the caret goes after it. */
  commitEdit: (text: string, force: boolean, caret?: number) => void;
  showToast: (text: string) => void;
  /** Appends a new untitled tab holding the text (dirty, Plain Text) and makes it active. */
  openUntitled: (text: string) => void;
  convert: Converter;
}

export const REPLACE_STALE = "Replace failed — the document changed since the conversion";
export const CONVERT_STALE = "Convert failed — the document changed during the conversion";

/** Writes the clipboard; resolves with null, or with the reason it was refused. */
export async function copyText(text: string): Promise<string | null> {
  try {
    if (!navigator.clipboard) return "no clipboard access";
    await navigator.clipboard.writeText(text);
    return null;
  } catch (err) {
    return err instanceof Error ? err.message || err.name : String(err);
  }
}

/** Copies and says whether the clipboard took the text. */
export async function copyWithToast(text: string, showToast: (text: string) => void): Promise<void> {
  const refused = await copyText(text);
  showToast(refused === null ? "Copied" : `Copy failed — ${refused}`);
}

export function convertActions(get: () => ConvertHost) {
  // The ranges whose results may still be put back, each following the edits of its tab: that of
  // the panel's last run (the result it shows) and those of the command runs under way.
  let panelRange: TrackedRange | null = null;
  const commandRanges = new Set<TrackedRange>();
  const run = (op: string, keep: (range: TrackedRange) => void) => {
    const h = get();
    return runConvertOp(op, h.tab, h.selection, h.convert, keep);
  };

  const replace = (result: ConvertResult, anyTab: boolean): boolean => {
    const h = get();
    const next = replacedText(result, h.tab, h.selection, anyTab);
    if (next === null) return false;
    h.commitEdit(next.text, true, next.caret);
    h.showToast("Replaced");
    return true;
  };

  return {
    runConvertOp: (op: string) => run(op, (range) => (panelRange = range)),

    /** Follows the ranges in the active tab to its text; `near` is where its caret stood before. */
    follow(tab: { id: number; text: string }, near?: Span) {
      for (const r of [panelRange, ...commandRanges]) if (r?.tabId === tab.id) r.follow(tab.text, near);
    },

    /** The panel closed: its result is gone. */
    panelClosed() {
      panelRange = null;
    },

    replaceWithResult(result: ConvertResult) {
      if (!replace(result, true)) get().showToast(REPLACE_STALE);
    },

    // A command run puts its result back only into the tab it read, unchanged since.
    async runConversion(op: string) {
      let result: ConvertResult;
      let range: TrackedRange | null = null;
      try {
        result = await run(op, (r) => commandRanges.add((range = r)));
      } catch (err) {
        get().showToast(`Convert failed — ${failureText(err)}`);
        return;
      } finally {
        if (range) commandRanges.delete(range);
      }
      if (!replace(result, false)) get().showToast(CONVERT_STALE);
    },

    openResultInNewTab(text: string) {
      get().openUntitled(text);
      get().showToast("Opened in new tab");
    },

    copyResult(text: string) {
      return copyWithToast(text, (t) => get().showToast(t));
    },
  };
}
