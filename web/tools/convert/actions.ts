/** What the App does with conversions, over a getter of the latest render's state. */
import type { SelectionInfo } from "../../editor/types";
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
  const run = (op: string) => {
    const h = get();
    return runConvertOp(op, h.tab, h.selection, h.convert);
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
    runConvertOp: run,

    replaceWithResult(result: ConvertResult) {
      if (!replace(result, true)) get().showToast(REPLACE_STALE);
    },

    // A command run puts its result back only into the tab it read, unchanged since.
    async runConversion(op: string) {
      let result: ConvertResult;
      try {
        result = await run(op);
      } catch (err) {
        get().showToast(`Convert failed — ${failureText(err)}`);
        return;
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
