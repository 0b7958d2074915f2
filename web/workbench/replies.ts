// The backend's reply records, checked once where they arrive so the rest of the page can trust them.
import type { HighlightResult } from "../editor/types";

export interface CoreInfo {
  version: string;
  language: string;
  eol: string;
  encoding: string;
  plan: HighlightResult;
}

export interface FileContent {
  path: string;
  text: string;
  language: string;
  eol: string;
  encoding: string;
  plan: HighlightResult;
  /** Present (true) when bytes of the file were not UTF-8 and were replaced by U+FFFD in `text`. */
  invalid_utf8?: boolean;
}

export interface DirEntry {
  name: string;
  path: string;
  is_dir: boolean;
}

type Guard = (v: unknown) => boolean;

const isObj = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const str: Guard = (v) => typeof v === "string";
const num: Guard = (v) => typeof v === "number" && Number.isFinite(v);
const bool: Guard = (v) => typeof v === "boolean";
const listOf = (g: Guard): Guard => (v) => Array.isArray(v) && v.every(g);
const nullOr = (g: Guard): Guard => (v) => v === null || g(v);
const optional = (g: Guard): Guard => (v) => v === undefined || g(v);
const record =
  (fields: Record<string, Guard>): Guard =>
  (v) =>
    isObj(v) && Object.entries(fields).every(([k, g]) => g(v[k]));

const span = record({ text: str, role: str });
const row = record({ line: num, spans: listOf(span) });
export const isPlan = record({ total_lines: num, rows: listOf(row) });
const diagnostic = record({ line: num, start_col: num, end_col: num, severity: str, message: str });
export const isDiagnostics = listOf(diagnostic);

export const replyGuards = {
  core_info: record({ language: str, eol: str, encoding: str, plan: isPlan }),
  read_file: record({ path: str, text: str, language: str, eol: str, encoding: str, plan: isPlan, invalid_utf8: optional(bool) }),
  rehighlight: isPlan,
  analyze: record({ plan: isPlan, diagnostics: isDiagnostics }),
  ext_diagnostics: nullOr(isDiagnostics),
  style_diags: nullOr(isDiagnostics),
  fix_lints: nullOr(record({ text: str, applied: num, syntaxErrorLine: nullOr(num) })),
  format_document: record({ text: str, formatter: str, changed: bool }),
  convert: str,
  list_dir: listOf(record({ name: str, path: str, is_dir: bool })),
} satisfies Record<string, Guard>;

/** The reply when it has the record's shape; otherwise a rejection with a plain text. */
export function checked<T>(cmd: keyof typeof replyGuards, reply: unknown): T {
  if (!replyGuards[cmd](reply)) throw `malformed reply to ${cmd}`;
  return reply as T;
}
