/** Opening the lint settings with what is stored, and storing a save, over the latest render's state. */
import { errorText } from "../../platform/shell";
import { lintValueProblem, storedLintFrom, type LintConfig, type StoredLint } from "./lint-config";

export interface LintSettingsHost {
  inDesktopShell: () => boolean;
  lintConfig: () => Promise<unknown>;
  setLintConfig: (cfg: LintConfig) => Promise<unknown>;
  showToast: (text: string) => void;
  scheduleAnalysis: (text: string, tabId: number) => void;
  activeTab: { id: number; text: string };
  /** Drops the style findings of every tab in one of these languages. */
  clearStyleDiags: (languages: readonly string[]) => void;
}

export const LINT_NEEDS_APP = "Lint settings need the desktop app";
export const LINT_SAVED = "Lint settings saved";
export const LINT_NOT_READ = "Lint settings not read";

/** What is stored, and what of it could not be read (the file, its reader's error or a member's). */
export interface ReadLint {
  stored: StoredLint;
  problem: string | null;
}

/** Reads the stored settings and says, in a toast, what could not be read. */
export async function readLintSettings(get: () => LintSettingsHost): Promise<ReadLint> {
  let read: ReadLint;
  try {
    const reply = await get().lintConfig();
    read = { stored: storedLintFrom(reply), problem: lintValueProblem(reply) };
  } catch (err) {
    read = { stored: storedLintFrom(null), problem: errorText(err) };
  }
  if (read.problem) get().showToast(`${LINT_NOT_READ} — ${read.problem}`);
  return read;
}

/** The settings to open the panel with, or null when it cannot open here. */
export async function loadLintSettings(get: () => LintSettingsHost): Promise<ReadLint | null> {
  const h = get();
  if (!h.inDesktopShell()) {
    h.showToast(LINT_NEEDS_APP);
    return null;
  }
  return readLintSettings(get);
}

/** Stores the record; true when stored. A failure shows the backend's text alone. */
export async function storeLintSettings(get: () => LintSettingsHost, cfg: LintConfig): Promise<boolean> {
  try {
    await get().setLintConfig(cfg);
  } catch (err) {
    get().showToast(errorText(err));
    return false;
  }
  const h = get();
  h.showToast(LINT_SAVED);
  // The backend no longer checks the style of these: their findings would stay as they were.
  if (cfg.styleOffLangs.length > 0) h.clearStyleDiags(cfg.styleOffLangs);
  h.scheduleAnalysis(h.activeTab.text, h.activeTab.id);
  return true;
}
