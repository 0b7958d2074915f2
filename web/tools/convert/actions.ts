/** What the App does with conversions, over a getter of the latest render's state. */
import type { SelectionInfo } from "../../editor/types";
import type { Span, TrackedRange } from "../tracked-range";
import { failureText, replacedText, runConvertOp, type ConvertResult, type Converter } from "./run";

export interface ConvertHost {
  /** The active tab. */
  tab: { id: number; text: string; language: string };
  selection: SelectionInfo;
  /** An open tab by its id. */
  findTab: (id: number) => { id: number; text: string; name: string } | undefined;
  /** Commits text to the tab, whose text was `before`, as a new undo step of its own, the caret at `caret`. */
  commitEditTo: (tabId: number, before: string, text: string, caret: number) => void;
  showToast: (text: string) => void;
  /** Appends a new untitled tab holding the text (dirty, Plain Text) and makes it active. */
  openUntitled: (text: string) => void;
  convert: Converter;
}

export const REPLACE_STALE = "Replace failed — the document changed since the conversion";
export const CONVERT_STALE = "Convert failed — the document changed during the conversion";
export const REPLACE_CLOSED = "Replace failed — the document was closed";
export const CONVERT_CLOSED = "Convert failed — the document was closed";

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

  // A result goes back only into the tab it was made from, active or not, in place of its input.
  const replace = (result: ConvertResult, refusals: { closed: string; stale: string }) => {
    const h = get();
    const tab = h.findTab(result.source.range.tabId);
    if (!tab) return h.showToast(refusals.closed);
    const next = replacedText(result, tab);
    if (next === null) return h.showToast(refusals.stale);
    h.commitEditTo(tab.id, tab.text, next.text, next.caret);
    h.showToast(tab.id === h.tab.id ? "Replaced" : `Replaced in ${tab.name}`);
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
      replace(result, { closed: REPLACE_CLOSED, stale: REPLACE_STALE });
    },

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
      replace(result, { closed: CONVERT_CLOSED, stale: CONVERT_STALE });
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
