// The backend's reply records, checked once where they arrive so the rest of the page can trust them.
// Each reply's type is read off its guard, so the guard and the type cannot drift apart.
import type { AnalyzeResult, Diagnostic, FixResult, FormatResult, HighlightResult } from "../editor/types";

type Guard<T> = (v: unknown) => v is T;
/** The type a guard admits. */
export type Guarded<G> = G extends Guard<infer T> ? T : never;

export const isObj = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const str: Guard<string> = (v): v is string => typeof v === "string";
const num: Guard<number> = (v): v is number => typeof v === "number" && Number.isFinite(v);
const bool: Guard<boolean> = (v): v is boolean => typeof v === "boolean";
const oneOf =
  <const T extends readonly string[]>(...names: T): Guard<T[number]> =>
  (v): v is T[number] =>
    names.includes(v as string);
const either =
  <A, B>(a: Guard<A>, b: Guard<B>): Guard<A | B> =>
  (v): v is A | B =>
    a(v) || b(v);
const listOf =
  <T>(g: Guard<T>): Guard<T[]> =>
  (v): v is T[] =>
    Array.isArray(v) && v.every(g);
const nullOr =
  <T>(g: Guard<T>): Guard<T | null> =>
  (v): v is T | null =>
    v === null || g(v);
const optional =
  <T>(g: Guard<T>): Guard<T | undefined> =>
  (v): v is T | undefined =>
    v === undefined || g(v);
// A field whose guard admits undefined is an optional key.
type Fields<F extends Record<string, Guard<unknown>>> = {
  [K in keyof F as undefined extends Guarded<F[K]> ? never : K]: Guarded<F[K]>;
} & { [K in keyof F as undefined extends Guarded<F[K]> ? K : never]?: Exclude<Guarded<F[K]>, undefined> };
type Flat<T> = { [K in keyof T]: T[K] };
const record = <F extends Record<string, Guard<unknown>>>(fields: F): Guard<Flat<Fields<F>>> => {
  // Listed once: a plan's guard runs for every one of its pieces.
  const keys = Object.keys(fields);
  const guards = keys.map((k) => fields[k]);
  return (v): v is Flat<Fields<F>> => {
    if (!isObj(v)) return false;
    for (let i = 0; i < keys.length; i++) if (!guards[i](v[keys[i]])) return false;
    return true;
  };
};

const span = record({ text: str, role: str });
const row = record({ line: num, spans: listOf(span) });
export const isPlan = record({ total_lines: num, rows: listOf(row) });
const diagnostic = record({ line: num, start_col: num, end_col: num, severity: oneOf("error", "warning"), message: str });
export const isDiagnostics = listOf(diagnostic);
const planChange = record({ base: num, first: num, tail: num, total_lines: num, rows: listOf(row) });
const isAnalysis = either(
  record({ plan: isPlan, diagnostics: isDiagnostics, revision: nullOr(num) }),
  record({ change: planChange, diagnostics: isDiagnostics, revision: num }),
);

export const replyGuards = {
  core_info: record({ version: str, language: str, eol: str, encoding: str, plan: isPlan }),
  // invalid_utf8 is present (true) when bytes of the file were not UTF-8 and were replaced by U+FFFD.
  read_file: record({ path: str, text: str, language: str, eol: str, encoding: str, plan: isPlan, invalid_utf8: optional(bool) }),
  rehighlight: isPlan,
  analyze: isAnalysis,
  analyze_fresh: nullOr(isAnalysis),
  ext_diagnostics: nullOr(isDiagnostics),
  style_diags: nullOr(isDiagnostics),
  fix_lints: nullOr(record({ text: str, applied: num, syntaxErrorLine: nullOr(num) })),
  format_document: record({ text: str, formatter: str, changed: bool }),
  convert: str,
  // invalid_utf8 is present (true) when the entry's name was not UTF-8: name and path hold U+FFFD
  // in place of its bytes, so the path does not name the entry.
  list_dir: listOf(record({ name: str, path: str, is_dir: bool, invalid_utf8: optional(bool) })),
};

export type ReplyCommand = keyof typeof replyGuards;
export type Reply<C extends ReplyCommand> = Guarded<(typeof replyGuards)[C]>;

export type CoreInfo = Reply<"core_info">;
export type FileContent = Reply<"read_file">;
export type DirEntry = Reply<"list_dir">[number];

// The editor declares the records it shares with the backend; each must be what its guard admits.
type Same<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
const agree = <T extends true>(..._: T[]) => {};
agree<Same<Reply<"rehighlight">, HighlightResult>>();
agree<Same<Reply<"analyze">, AnalyzeResult>>();
agree<Same<Reply<"analyze_fresh">, AnalyzeResult | null>>();
agree<Same<Reply<"ext_diagnostics">, Diagnostic[] | null>>();
agree<Same<Reply<"fix_lints">, FixResult | null>>();
agree<Same<Reply<"format_document">, FormatResult>>();

// Replies already checked where they were read (a large one, in the reader's worker), each with its command.
const checkedBefore = new WeakMap<object, string>();

/** Notes that `reply`, built from a value that passed `cmd`'s guard, need not be checked again. */
export function noteChecked(cmd: string, reply: unknown): void {
  if (typeof reply === "object" && reply !== null) checkedBefore.set(reply, cmd);
}

/** Whether `reply` has `cmd`'s record shape. */
export function hasReplyShape(cmd: string, reply: unknown): boolean {
  return Object.hasOwn(replyGuards, cmd) && (replyGuards[cmd as ReplyCommand] as Guard<unknown>)(reply);
}

/** The reply when it has the record's shape; otherwise a rejection with a plain text. */
export function checked<C extends ReplyCommand>(cmd: C, reply: unknown): Reply<C> {
  const before = typeof reply === "object" && reply !== null && checkedBefore.get(reply) === cmd;
  if (!before && !hasReplyShape(cmd, reply)) throw `malformed reply to ${cmd}`;
  return reply as Reply<C>;
}
