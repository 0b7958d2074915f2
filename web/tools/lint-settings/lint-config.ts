/** The lint settings record as stored under "lint", and the settings panel's fields made from it. */
import { styleLanguages } from "../../editor/languages.generated";

/** The record the page stores: members in this order. */
export interface LintConfig {
  lineLength: number | null;
  disabled: string[];
  styleOffLangs: string[];
}

/** What was stored, as far as the panel can use it; a member of another form counts as absent. */
export interface StoredLint {
  lineLength?: number | null;
  disabled?: string[];
  styleOffLangs?: string[];
}

export interface LintRuleGroup {
  code: string;
  title: string;
  description: string;
}

export const lintRuleGroups: readonly LintRuleGroup[] = [
  { code: "E1", title: "Indentation", description: "tabs/spaces mixups, misaligned continuation lines" },
  { code: "E2", title: "Whitespace", description: "extra spaces after keywords, around operators, in calls" },
  { code: "E3", title: "Blank lines", description: "missing or surplus blank lines between defs" },
  { code: "E7", title: "Statements", description: "== None instead of is None, multiple statements on a line" },
  { code: "W", title: "Trailing whitespace", description: "spaces at line ends, blank lines with whitespace" },
];

/** The languages offered for style warnings: the backend's rows with a style check, in the panel's order. */
export const styleLintLanguages: readonly string[] = styleLanguages;

export const DEFAULT_LINE_LIMIT = 88;
export const MIN_LINE_LIMIT = 40;
export const MAX_LINE_LIMIT = 500;

const strings = (v: unknown): string[] | undefined =>
  Array.isArray(v) ? v.filter((s): s is string => typeof s === "string") : undefined;

/**
 * The `lint_config` reply checked once: a hand-edited file may hold anything under "lint". Only a
 * whole non-negative number counts as a limit, as the backend reads it; lists keep their strings.
 */
export function storedLintFrom(reply: unknown): StoredLint {
  if (typeof reply !== "object" || reply === null || Array.isArray(reply)) return {};
  const r = reply as Record<string, unknown>;
  const out: StoredLint = {};
  if (r.lineLength === null || (Number.isInteger(r.lineLength) && (r.lineLength as number) >= 0))
    out.lineLength = r.lineLength as number | null;
  const disabled = strings(r.disabled);
  if (disabled) out.disabled = disabled;
  const off = strings(r.styleOffLangs);
  if (off) out.styleOffLangs = off;
  return out;
}

/** The settings file as the user knows it (the panel names it so). */
export const SETTINGS_FILE = "~/.zelvora/settings.json";

const isWhole = (v: unknown) => v === null || (Number.isInteger(v) && (v as number) >= 0);
const isTexts = (v: unknown) => Array.isArray(v) && v.every((s) => typeof s === "string");

/**
 * What of the `lint_config` reply the lint jobs and the panel leave out, as one text naming the
 * file, or null when everything in it can be used. Null is nothing stored.
 */
export function lintValueProblem(reply: unknown): string | null {
  const problems: string[] = [];
  if (reply === null) return null;
  if (typeof reply !== "object" || Array.isArray(reply)) problems.push('"lint" is not an object');
  else {
    const r = reply as Record<string, unknown>;
    if ("lineLength" in r && !isWhole(r.lineLength)) problems.push('"lineLength" is not a whole number or null');
    for (const key of ["disabled", "styleOffLangs"])
      if (key in r && !isTexts(r[key])) problems.push(`"${key}" is not a list of strings`);
  }
  return problems.length ? `${SETTINGS_FILE}: ${problems.join("; ")}` : null;
}

export interface LintFields {
  groupsOff: string[];
  ignoredText: string;
  longLines: boolean;
  /** The number field's text; an empty field counts as 0. */
  lineLimit: string;
  langsOff: string[];
}

const isGroupCode = (code: string) => lintRuleGroups.some((g) => g.code === code);

export function fieldsFromStored(stored: StoredLint): LintFields {
  const disabled = stored.disabled ?? [];
  const lineLength = stored.lineLength ?? null;
  return {
    groupsOff: disabled.filter(isGroupCode),
    ignoredText: disabled.filter((c) => !isGroupCode(c)).join(", "),
    longLines: lineLength !== null,
    lineLimit: String(lineLength ?? DEFAULT_LINE_LIMIT),
    langsOff: [...(stored.styleOffLangs ?? [])],
  };
}

export function clampLineLimit(n: number): number {
  const rounded = Math.floor(n + 0.5);
  if (!(rounded >= MIN_LINE_LIMIT)) return MIN_LINE_LIMIT;
  return Math.min(rounded, MAX_LINE_LIMIT);
}

export function lintConfigFromFields(f: LintFields): LintConfig {
  const typed = f.ignoredText
    .split(",")
    .map((s) => s.trim())
    .filter(Boolean);
  return {
    lineLength: f.longLines ? clampLineLimit(Number(f.lineLimit)) : null,
    disabled: [...f.groupsOff, ...typed],
    styleOffLangs: [...f.langsOff],
  };
}

/** Removes every occurrence of the entry when present, else appends it. */
export function toggleEntry(list: readonly string[], entry: string): string[] {
  return list.includes(entry) ? list.filter((e) => e !== entry) : [...list, entry];
}
