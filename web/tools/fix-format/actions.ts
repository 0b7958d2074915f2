/**
 * Fix Lint Issues and Format Document: the backend's fixer and formatter (and, for JavaScript and
 * TypeScript, the in-page import clean-up) applied to the active tab as one undo step each.
 */
import type { EditorTab, FixResult, FormatResult, HighlightResult, TabPatch } from "../../editor/types";
import { plainPlan } from "../../editor/types";
import { errorText } from "../../platform/shell";
import { tabKey } from "../../editor/paths";
import { tsLanguageId } from "../ts/language";
import { tsOrganizeImports } from "../ts/client";
import { localFormat } from "./local-format";

export interface FixFormatBackend {
  fixLints(path: string, text: string): Promise<FixResult | null>;
  formatDocument(path: string, text: string): Promise<FormatResult>;
  rehighlight(path: string, text: string): Promise<HighlightResult>;
}

export interface LintFixEnv {
  inShell(): boolean;
  backend: Pick<FixFormatBackend, "fixLints">;
}

export interface ActionHost extends LintFixEnv {
  backend: FixFormatBackend;
  /** The tab whose id is the active id, as it is now. */
  activeTab(): EditorTab | undefined;
  /** A tab's latest record; undefined once it is closed. */
  tab(id: number): EditorTab | undefined;
  caret(): number;
  /** A forced undo step from `before` to `text` in the named tab, then its analysis. */
  commitEditTo(id: number, before: { text: string; caret: number }, text: string): void;
  updateTab(id: number, patch: TabPatch): void;
  showToast(text: string): void;
}

/** The combined automatic fix of one text; null when nothing can fix its language. */
export async function runLintFix(tab: EditorTab, text: string, env: LintFixEnv): Promise<FixResult | null> {
  const key = tabKey(tab);
  const id = tsLanguageId(key);
  if (id === null) return env.inShell() ? env.backend.fixLints(key, text) : null;
  const local = (await tsOrganizeImports(id, text))!;
  if (!env.inShell() || local.syntaxErrorLine !== null) return local;
  // The backend fixes the text as the import clean-up left it; its failure leaves the clean-up.
  const remote = await env.backend.fixLints(key, local.text).catch(() => null);
  if (!remote || remote.applied === 0) return local;
  return { text: remote.text, applied: local.applied + remote.applied, syntaxErrorLine: null };
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

/**
 * Applies a result to the tab the action began on, only while it still holds the text the action
 * read: the user may have typed during the wait. A closed tab takes nothing.
 */
function commitIfUnchanged(
  host: ActionHost,
  start: { id: number; text: string; caret: number },
  text: string,
  changedToast: string,
): boolean {
  const now = host.tab(start.id);
  if (!now) return false;
  if (now.text !== start.text) {
    host.showToast(changedToast);
    return false;
  }
  host.commitEditTo(start.id, start, text);
  return true;
}

const startOf = (host: ActionHost, tab: EditorTab) => ({ id: tab.id, text: tab.text, caret: host.caret() });

const planFor = (host: ActionHost, tab: EditorTab, text: string): Promise<HighlightResult> =>
  host.inShell() ? host.backend.rehighlight(tabKey(tab), text).catch(() => tab.plan) : Promise.resolve(tab.plan);

export async function fixLints(host: ActionHost): Promise<void> {
  const tab = host.activeTab();
  if (!tab) return;
  if (!host.inShell() && tsLanguageId(tabKey(tab)) === null) {
    host.showToast("Fix Lint Issues needs the desktop app");
    return;
  }
  const start = startOf(host, tab);
  let result: FixResult | null;
  try {
    result = await runLintFix(tab, tab.text, host);
  } catch (err) {
    host.showToast(`Fix lints failed — ${errorText(err)}`);
    return;
  }
  if (!result) {
    host.showToast(`No lint fixer for ${tab.language}`);
    return;
  }
  if (result.applied === 0) {
    host.showToast(
      result.syntaxErrorLine !== null
        ? `Can't auto-fix — syntax error on line ${result.syntaxErrorLine + 1}`
        : "No fixable lint issues",
    );
    return;
  }
  const plan = await planFor(host, tab, result.text);
  if (!commitIfUnchanged(host, start, result.text, "Fix lints failed — the document changed during the fix")) return;
  host.updateTab(tab.id, { plan });
  host.showToast(`Fixed ${plural(result.applied, "lint issue")}`);
}

export async function doFormat(host: ActionHost): Promise<void> {
  const tab = host.activeTab();
  if (!tab) return;
  const start = startOf(host, tab);
  const changedToast = "Format failed — the document changed during formatting";
  if (!host.inShell()) {
    const r = localFormat(tab.language, tab.text);
    if ("error" in r) {
      host.showToast(`Format failed — ${r.error}`);
    } else if (r.text === tab.text) {
      host.showToast(`Already formatted (${r.formatter})`);
    } else if (commitIfUnchanged(host, start, r.text, changedToast)) {
      host.updateTab(tab.id, { plan: plainPlan(r.text) });
      host.showToast(`Formatted with ${r.formatter} (preview)`);
    }
    return;
  }
  let result: FormatResult;
  try {
    result = await host.backend.formatDocument(tabKey(tab), tab.text);
  } catch (err) {
    host.showToast(`Format failed — ${errorText(err)}`);
    return;
  }
  if (!result.changed) {
    host.showToast(`Already formatted (${result.formatter})`);
    return;
  }
  const plan = await planFor(host, tab, result.text);
  if (!commitIfUnchanged(host, start, result.text, changedToast)) return;
  host.updateTab(tab.id, { plan });
  host.showToast(`Formatted with ${result.formatter}`);
}
