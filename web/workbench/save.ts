// The save pipeline: fix on save, format on save, the write, then the re-colouring of what was written.
import type { EditorTab, FixResult, FormatResult, HighlightResult, TabPatch } from "../editor/types";

/** A save's patch: it may also mark the tab clean, once the file holds the text. */
export type SavedPatch = Omit<TabPatch, "dirty"> & { dirty?: false };
import { errorText } from "../platform/shell";
import { baseName, tabKey } from "../editor/paths";

export interface SaveDeps {
  /** The tab with this id in the latest tab list. */
  tab: (id: number) => EditorTab | undefined;
  /** The save switches at the moment a step runs. */
  switches: () => { fixOnSave: boolean; formatOnSave: boolean };
  runLintFix: (tab: EditorTab, text: string) => Promise<FixResult | null>;
  formatDocument: (path: string, text: string) => Promise<FormatResult>;
  writeFile: (path: string, text: string, eol: string) => Promise<void>;
  rehighlight: (path: string, text: string) => Promise<HighlightResult>;
  /** The caret in the active tab. */
  caret: () => number;
  /** A forced edit commit of tab `id`, recorded with `before` as its undo state. */
  commit: (id: number, before: { text: string; caret: number }, text: string) => void;
  updateTab: (id: number, patch: SavedPatch) => void;
  showToast: (text: string) => void;
  /** Makes every tab but `keep` that holds `path` let go of it. */
  releasePath: (path: string, keep: number) => Promise<void>;
  /** Asks whether a text that UTF-8 cannot hold as it is may be written with replacements; true to go on. */
  confirmUtf8Save: (question: string) => Promise<boolean>;
}

export const utf8SaveQuestion = (name: string) =>
  `"${name}" is not valid UTF-8: its undecodable bytes are shown as replacement characters (\uFFFD). ` +
  "Saving writes the file as UTF-8 with those characters in their place. Save it anyway?";

export const loneSurrogateQuestion = (name: string) =>
  `"${name}" holds halves of characters (lone UTF-16 surrogates) that UTF-8 cannot hold. ` +
  "Saving writes replacement characters (\uFFFD) in their place. Save it anyway?";

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

export const hasLoneSurrogate = (text: string) => text.search(LONE_SURROGATE) !== -1;

/** The text as UTF-8 can hold it: each lone surrogate becomes U+FFFD, as the write would make it. */
export const wellFormed = (text: string) => text.replace(LONE_SURROGATE, "\uFFFD");

export const fixedToast = (n: number) => `Fixed ${n} lint issue${n === 1 ? "" : "s"} on save`;

/**
 * Saves tab `id`, the active tab when the save begins, to `path`. Every step works on that tab, whichever tab is active meanwhile. A fix
 * or format result replaces the tab's text only while the tab still holds the text the step
 * started from, so typing during a save is never overwritten; the file gets the fixed text either
 * way. The tab ends clean only when it still holds exactly what was written, and it is then the
 * only tab that holds the path.
 */
export async function saveTo(deps: SaveDeps, id: number, path: string): Promise<void> {
  const asked = deps.tab(id);
  if (!asked) return;
  // Writing a text read with replacements would put them over the bytes that were not UTF-8, and
  // half of a character cannot be written at all: the write would put U+FFFD in its place.
  const questions: string[] = [];
  if (asked.invalidUtf8) questions.push(utf8SaveQuestion(asked.name));
  if (hasLoneSurrogate(asked.text)) questions.push(loneSurrogateQuestion(asked.name));
  for (const question of questions) {
    try {
      if (!(await deps.confirmUtf8Save(question))) return;
    } catch (err) {
      deps.showToast(`Save failed — ${errorText(err)}`);
      return;
    }
  }
  const t = deps.tab(id);
  if (!t) return;
  const snapshot = { text: t.text, caret: deps.caret() };
  const key = tabKey(t);
  let text = t.text;
  const adopt = (next: string) => {
    if (deps.tab(id)?.text === text) deps.commit(id, snapshot, next);
    text = next;
  };
  // The tab shows what the file will hold, so a clean tab matches its file.
  if (hasLoneSurrogate(text)) adopt(wellFormed(text));

  if (deps.switches().fixOnSave) {
    try {
      const r = await deps.runLintFix(t, text);
      if (r && r.applied > 0) {
        adopt(r.text);
        deps.showToast(fixedToast(r.applied));
      } else if (r && r.syntaxErrorLine !== null) {
        deps.showToast(`Saved without lint fixes — syntax error on line ${r.syntaxErrorLine + 1}`);
      }
    } catch (err) {
      deps.showToast(`Fix on save failed — ${errorText(err)}`);
    }
  }

  if (deps.switches().formatOnSave) {
    try {
      const r = await deps.formatDocument(key, text);
      if (r.changed) adopt(r.text);
    } catch (err) {
      deps.showToast(`Format on save failed — ${errorText(err)}`);
    }
  }

  try {
    await deps.writeFile(path, text, t.eol);
  } catch (err) {
    deps.showToast(`Save failed — ${errorText(err)}`);
    return;
  }

  let plan = t.plan;
  try {
    plan = await deps.rehighlight(path, text);
  } catch {
    // The plan the tab had when the save began.
  }
  const now = deps.tab(id);
  if (!now) return;
  const patch: SavedPatch = { path, name: baseName(path) };
  // The file now holds the text as UTF-8: later saves lose nothing more.
  if (now.invalidUtf8) patch.invalidUtf8 = false;
  if (now.text === text) Object.assign(patch, { dirty: false, plan });
  deps.updateTab(id, patch);
  await deps.releasePath(path, id);
}
