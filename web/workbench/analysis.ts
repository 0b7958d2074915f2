/**
 * When the active text is analysed and where each result goes. One page-wide pair of timers and
 * counters: a first stage 140 ms after the last edit (plan, syntax errors, in-page TypeScript
 * findings) and, in the desktop shell, a second stage 400 ms later (external tools, style). The
 * backend's findings count columns in characters: each reply is turned into the editor's columns here.
 * The second stage also has the text parsed afresh: the incremental parse behind `analyze` can
 * recover from a syntax error otherwise than a fresh parse, and what is shown at a pause must not
 * depend on how the text was typed.
 */
import type { AnalyzeResult, Diagnostic, EditorTab, HighlightResult, TabPatch } from "../editor/types";
import { plainPlan, sharePlanText } from "../editor/types";
import { applyPlanChange } from "../editor/plan-change";
import { tsLanguageId, type TsLanguageId } from "../tools/ts/language";
import { pageColumns } from "./finding-columns";
import { tabKey } from "../editor/paths";

export const FIRST_STAGE_MS = 140;
export const SECOND_STAGE_MS = 400;

export interface AnalysisBackend {
  /** `base`: the revision of the tab's plan held from an earlier reply, 0 for none. */
  analyze(id: number, path: string, text: string, withDiagnostics: boolean, base: number): Promise<AnalyzeResult>;
  /** Null when the fresh parse shows nothing other than the last `analyze` of the tab. */
  analyzeFresh(id: number, path: string, text: string, withDiagnostics: boolean, base: number): Promise<AnalyzeResult | null>;
  extDiagnostics(path: string, text: string): Promise<Diagnostic[] | null>;
  styleDiags(path: string, text: string): Promise<Diagnostic[] | null>;
}

export interface Timers {
  set(fn: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

export interface AnalysisDeps {
  inShell(): boolean;
  /** The latest record of a tab, or undefined once it is closed. */
  tab(id: number): EditorTab | undefined;
  installedPacks(): readonly string[];
  packAllows(key: string, installed: readonly string[]): boolean;
  /** Read when the second stage fires, not when it is scheduled. */
  styleLint(): boolean;
  updateTab(id: number, patch: TabPatch): void;
  /**
   * The in-page check; null when a key pressed meanwhile cut it short, or while it goes on by itself
   * in later tasks, which call `whenDone` once it is done.
   */
  tsDiagnostics(id: TsLanguageId, text: string, whenDone?: () => void): Diagnostic[] | null;
  backend: AnalysisBackend;
  timers?: Timers;
}

const globalTimers: Timers = {
  set: (fn, ms) => setTimeout(fn, ms),
  clear: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

const ignore = () => {};

export function createAnalysisScheduler(deps: AnalysisDeps) {
  const timers = deps.timers ?? globalTimers;
  let analysisTimer: unknown = null;
  let analysisSeq = 0;
  let secondStageTimer: unknown = null;
  let secondStageSeq = 0;

  const blank = (id: number, text: string) =>
    deps.updateTab(id, { plan: plainPlan(text), diagnostics: [], styleDiags: [] });

  const planPatch = (lang: TsLanguageId | null, text: string, plan: HighlightResult, r: AnalyzeResult): TabPatch =>
    lang ? { plan } : { plan, diagnostics: pageColumns(text, r.diagnostics) };

  // The plan each tab was last given from a reply, with its revision, while the tab still shows
  // it: its next call names that revision. Any other plan the tab is given (a file's, a save's, a
  // plain one) ends it, and the next call names none.
  const given = new Map<number, { revision: number; plan: HighlightResult }>();

  function held(id: number) {
    const g = given.get(id);
    if (g && g.plan === deps.tab(id)?.plan) return g;
    given.delete(id);
    return undefined;
  }
  const baseOf = (id: number) => held(id)?.revision ?? 0;

  /**
   * The plan a reply gives the tab, or null when its rows were made against a plan the tab no
   * longer holds. Rows made against an earlier plan than the one held (the pause's fresh parse
   * asked for before the edit's reply came) hold every row the two differ in, so they are put
   * into the plan held.
   */
  function planOf(id: number, text: string, r: AnalyzeResult): HighlightResult | null {
    if ("plan" in r) return sharePlanText(r.plan, text);
    const g = held(id);
    if (!g || r.change.base > g.revision) return null;
    return applyPlanChange(g.plan, r.change);
  }

  /**
   * Gives the tab the reply's plan. A reply of changed rows that fits no plan the tab holds is
   * not shown: the tab keeps its plan, whose rows the editor draws only on lines they still match,
   * and the whole plan is asked for.
   */
  function applyReply(id: number, key: string, lang: TsLanguageId | null, text: string, r: AnalyzeResult,
                      patch: (plan: HighlightResult) => TabPatch) {
    // Older than the plan shown (a pause's reply overtaken by an edit's): nothing to show.
    const shown = held(id)?.revision;
    if (shown !== undefined && r.revision !== null && r.revision <= shown) return;
    const plan = planOf(id, text, r);
    if (plan === null) {
      requestPlan(id, key, lang, text, 0);
      return;
    }
    for (const closed of [...given.keys()].filter((t) => !deps.tab(t))) given.delete(closed);
    deps.updateTab(id, patch(plan));
    if (r.revision === null) given.delete(id);
    else given.set(id, { revision: r.revision, plan });
  }

  function requestPlan(id: number, key: string, lang: TsLanguageId | null, text: string, base = baseOf(id)) {
    const n = ++analysisSeq;
    deps.backend.analyze(id, key, text, lang === null, base).then((r) => {
      if (analysisSeq === n) applyReply(id, key, lang, text, r, (plan) => planPatch(lang, text, plan, r));
    }, ignore);
  }

  function firstStage(id: number, key: string, lang: TsLanguageId | null, text: string, packs: readonly string[]) {
    if (!deps.packAllows(key, packs)) {
      blank(id, text);
      return;
    }
    const shell = deps.inShell();
    if (shell) {
      requestPlan(id, key, lang, text);
    } else {
      deps.updateTab(id, { plan: plainPlan(text) });
    }
    if (lang) inPageCheck(id, key, lang, text, shell);
    else if (shell) scheduleSecondStage(id, key, lang, text);
  }

  function inPageCheck(id: number, key: string, lang: TsLanguageId, text: string, thenSecondStage: boolean) {
    const again = () => {
      analysisTimer = null;
      if (deps.tab(id)?.text === text) inPageCheck(id, key, lang, text, thenSecondStage);
    };
    let retry: unknown = null;
    // Done by itself before the pause is over: the findings need not wait for it.
    const whenDone = () => {
      if (retry === null || analysisTimer !== retry) return;
      timers.clear(retry);
      again();
    };
    let found: Diagnostic[] | null;
    try {
      found = deps.tsDiagnostics(lang, text, whenDone);
    } catch (err) {
      // The rest of this stage does not run: no second stage for this edit.
      console.error("TypeScript diagnostics failed:", err);
      return;
    }
    if (found === null) {
      // A key cut the check short: it runs again at the next pause, unless an edit comes first.
      retry = analysisTimer = timers.set(again, FIRST_STAGE_MS);
      return;
    }
    deps.updateTab(id, { diagnostics: found });
    if (thenSecondStage) scheduleSecondStage(id, key, lang, text);
  }

  function scheduleSecondStage(id: number, key: string, lang: TsLanguageId | null, text: string) {
    if (secondStageTimer !== null) timers.clear(secondStageTimer);
    const m = ++secondStageSeq;
    secondStageTimer = timers.set(() => {
      secondStageTimer = null;
      let toolsShown = false;
      // A null from the tools keeps the syntax errors of the first stage.
      const applyTools = (reply: Diagnostic[] | null) => {
        if (reply !== null && secondStageSeq === m) {
          toolsShown = true;
          deps.updateTab(id, { diagnostics: pageColumns(text, reply) });
        }
      };
      // The tools' findings, once shown, stand in for the syntax errors.
      const applyFresh = (r: AnalyzeResult | null) => {
        if (r === null || secondStageSeq !== m || deps.tab(id)?.text !== text) return;
        applyReply(id, key, lang, text, r, (plan) => (toolsShown ? { plan } : planPatch(lang, text, plan, r)));
      };
      // A null from the style check (its language switched off, or nothing to check it with) leaves
      // no style findings; a reply that arrives once style warnings are off is dropped.
      const applyStyle = (reply: Diagnostic[] | null) => {
        if (secondStageSeq === m && deps.styleLint()) deps.updateTab(id, { styleDiags: pageColumns(text, reply ?? []) });
      };
      if (lang === null) deps.backend.extDiagnostics(key, text).then(applyTools, ignore);
      if (deps.styleLint()) deps.backend.styleDiags(key, text).then(applyStyle, ignore);
      deps.backend.analyzeFresh(id, key, text, lang === null, baseOf(id)).then(applyFresh, ignore);
    }, SECOND_STAGE_MS);
  }

  return {
    /** After an edit, undo or redo of the named tab's text. */
    scheduleAnalysis(text: string, tabId: number): void {
      const tab = deps.tab(tabId);
      if (!tab) return;
      const key = tabKey(tab);
      const lang = tsLanguageId(key);
      const packs = deps.installedPacks();
      if (analysisTimer !== null) timers.clear(analysisTimer);
      analysisTimer = timers.set(() => {
        analysisTimer = null;
        firstStage(tab.id, key, lang, text, packs);
      }, FIRST_STAGE_MS);
    },

    /** Analyses one tab at once, without timers or counters, against a package list. */
    analyzeTabNow(tab: EditorTab, packs: readonly string[]): void {
      const key = tabKey(tab);
      if (!deps.packAllows(key, packs)) {
        blank(tab.id, tab.text);
        return;
      }
      const lang = tsLanguageId(key);
      if (deps.inShell()) {
        deps.backend.analyze(tab.id, key, tab.text, lang === null, baseOf(tab.id)).then((r) => {
          // A reply for a text the tab no longer holds would overwrite a newer edit's plan.
          if (deps.tab(tab.id)?.text === tab.text) {
            applyReply(tab.id, key, lang, tab.text, r, (plan) => planPatch(lang, tab.text, plan, r));
          }
        }, ignore);
      } else {
        deps.updateTab(tab.id, { plan: plainPlan(tab.text) });
      }
      if (lang) inPageCheck(tab.id, key, lang, tab.text, false);
    },
  };
}

export type AnalysisScheduler = ReturnType<typeof createAnalysisScheduler>;

/** What the editor, the minimap and the assistant show: findings, then style findings. */
export function joinDiagnostics(tab: Pick<EditorTab, "diagnostics" | "styleDiags"> | undefined): Diagnostic[] {
  return [...(tab?.diagnostics ?? []), ...(tab?.styleDiags ?? [])];
}
