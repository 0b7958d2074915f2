/** The page's shared records (plan, diagnostic, selection, tab), declared once for editor and workbench. */
import type { TokenRole } from "./languages.generated";

export type { TokenRole };

export interface HighlightSpan {
  text: string;
  /** A role the page does not know is drawn plain. */
  role: TokenRole | (string & {});
}

export interface HighlightRow {
  line: number;
  spans: HighlightSpan[];
}

export interface HighlightResult {
  total_lines: number;
  rows: HighlightRow[];
}

export interface Diagnostic {
  line: number;
  start_col: number;
  end_col: number;
  severity: "error" | "warning";
  message: string;
}

/**
 * The rows of a tab's plan that changed since the plan of revision `base`: that plan's rows before
 * `first` and its last `tail` rows stay, `rows` stand between them, and the plan then has
 * `total_lines` rows.
 */
export interface PlanChange {
  base: number;
  first: number;
  tail: number;
  total_lines: number;
  rows: HighlightRow[];
}

/**
 * The reply of `analyze`: the plan, or only its changed rows when the call named the plan it holds;
 * the syntax errors when they were asked for; and the plan's revision, which the next call names
 * (null when the tab has no analysis session, whose plans are always whole).
 */
export type AnalyzeResult =
  | { plan: HighlightResult; diagnostics: Diagnostic[]; revision: number | null }
  | { change: PlanChange; diagnostics: Diagnostic[]; revision: number };

/** A lint fix: the fixed text, how many fixes went in, and the first syntax error's line (0-based). */
export interface FixResult {
  text: string;
  applied: number;
  syntaxErrorLine: number | null;
}

export interface FormatResult {
  text: string;
  formatter: string;
  changed: boolean;
}

export interface CursorRange {
  anchor: number;
  head: number;
}

export interface SelectionInfo {
  text: string;
  start: number;
  end: number;
}

export interface FindMatch {
  start: number;
  end: number;
}

/** One open document. `path` is absent until the document is saved. */
export interface EditorTab {
  id: number;
  path?: string;
  name: string;
  text: string;
  plan: HighlightResult;
  language: string;
  eol: string;
  encoding: string;
  dirty: boolean;
  diagnostics?: Diagnostic[];
  styleDiags?: Diagnostic[];
  /** The file held bytes that are not UTF-8, shown as U+FFFD; set until a save writes the text as UTF-8. */
  invalidUtf8?: boolean;
}

/**
 * What a host may change of a tab: everything but its text and its dirty mark, which only the edit
 * commit step writes (`useEditCommit`), so that every change of the text is recorded for undo and
 * analysed. A save's patch may also clear the mark (`SavedPatch`). The two keys are there as `never` so
 * that a value of a wider type (a `Partial<EditorTab>`) does not pass for a patch.
 */
export type TabPatch = Partial<Omit<EditorTab, "text" | "dirty">> & { text?: never; dirty?: never };

/** The tab of that id, or undefined once it has closed: how an action that waited finds its tab again. */
export function findTab(tabs: readonly EditorTab[], id: number): EditorTab | undefined {
  return tabs.find((t) => t.id === id);
}

/** One plain span per line: the plan of a text that has not been analysed. */
export function plainPlan(text: string): HighlightResult {
  const lines = text.split("\n");
  return { total_lines: lines.length, rows: lines.map((l, i) => ({ line: i, spans: [{ text: l, role: "plain" }] })) };
}

/**
 * Gives each piece of a plan just read with its text the characters of that text where it stands
 * there, in place: a long piece then shares the text's characters instead of holding a copy, and a
 * large file is held once for its text and its plan, not twice. A plan made for another text is
 * left as it is from the first row that differs.
 */
export function sharePlanText(plan: HighlightResult, text: string): HighlightResult {
  let at = 0;
  for (const row of plan.rows) {
    for (const span of row.spans) {
      if (!text.startsWith(span.text, at)) return plan;
      span.text = text.slice(at, at + span.text.length);
      at += span.text.length;
    }
    // A row ends at a line end; a CR before it is no row's text.
    if (text[at] === "\r" && text[at + 1] === "\n") at++;
    if (at < text.length && text[at] !== "\n") return plan;
    at++;
  }
  return plan;
}

/** The text of a plan: each row's pieces joined, rows joined with "\n". */
export function planText(plan: HighlightResult): string {
  return plan.rows.map((r) => r.spans.map((s) => s.text).join("")).join("\n");
}
