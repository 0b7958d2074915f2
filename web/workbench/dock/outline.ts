/** The outline of a document: symbols found line by line with a few patterns per language. */
import { languageRows, type OutlineSet } from "../../editor/languages.generated";

export type OutlineKind = "fn" | "class" | "type" | "impl" | "sel" | "h" | "key";

export interface OutlineRule {
  re: RegExp;
  kind: OutlineKind;
  group: number;
}

export interface OutlineEntry {
  name: string;
  kind: OutlineKind;
  line: number;
}

const rule = (re: RegExp, kind: OutlineKind, group = 1): OutlineRule => ({ re, kind, group });

const SCRIPT: OutlineRule[] = [
  rule(/^\s*(?:export\s+)?(?:default\s+)?(?:async\s+)?function\s+([A-Za-z0-9_$]+)/, "fn"),
  rule(/^\s*(?:export\s+)?(?:abstract\s+)?class\s+([A-Za-z0-9_$]+)/, "class"),
  rule(/^\s*(?:export\s+)?interface\s+([A-Za-z0-9_$]+)/, "type"),
  rule(/^\s*(?:export\s+)?type\s+([A-Za-z0-9_$]+)/, "type"),
  rule(/^\s*(?:export\s+)?enum\s+([A-Za-z0-9_$]+)/, "type"),
  rule(/^\s*(?:export\s+)?const\s+([A-Za-z0-9_$]+)\s*=\s*(?:async\s*)?\(/, "fn"),
];
const PYTHON: OutlineRule[] = [
  rule(/^\s*def\s+([A-Za-z0-9_]+)/, "fn"),
  rule(/^\s*class\s+([A-Za-z0-9_]+)/, "class"),
];
const RUST: OutlineRule[] = [
  rule(/^\s*(?:pub\s+)?(?:async\s+)?fn\s+([A-Za-z0-9_]+)/, "fn"),
  rule(/^\s*(?:pub\s+)?struct\s+([A-Za-z0-9_]+)/, "type"),
  rule(/^\s*(?:pub\s+)?enum\s+([A-Za-z0-9_]+)/, "type"),
  rule(/^\s*(?:pub\s+)?trait\s+([A-Za-z0-9_]+)/, "type"),
  rule(/^\s*impl(?:\s+[^{]*?\bfor\b)?\s+([A-Za-z0-9_]+)/, "impl"),
];
const CSHARP: OutlineRule[] = [
  rule(/^\s*(?:public|private|protected|internal|static|\s)*class\s+([A-Za-z0-9_]+)/, "class"),
  rule(/^\s*(?:public|private|protected|internal|static|\s)*(?:interface)\s+([A-Za-z0-9_]+)/, "type"),
];
const CSS: OutlineRule[] = [rule(/^\s*([.#]?[A-Za-z0-9_\-:, >]+)\s*\{/, "sel")];
const MARKDOWN: OutlineRule[] = [rule(/^(#{1,6})\s+(.+)$/, "h", 2)];
const KEYS: OutlineRule[] = [rule(/^([A-Za-z0-9_-]+)\s*:/, "key")];

// The rule set that the backend's language table names for each language.
const RULES: Record<OutlineSet, OutlineRule[]> = {
  script: SCRIPT,
  python: PYTHON,
  rust: RUST,
  csharp: CSHARP,
  css: CSS,
  markdown: MARKDOWN,
  keys: KEYS,
};

// Keyed by the backend's language display names; a language without a rule set has no outline.
const BY_LANGUAGE = new Map(languageRows.flatMap(({ name, outline }) => (outline ? [[name, RULES[outline]] as const] : [])));

/** The rules for a language display name. */
export function outlineRules(language: string): OutlineRule[] {
  return BY_LANGUAGE.get(language) ?? [];
}

/** At most one entry per line: the first rule that matches with a non-empty capture. */
export function extractOutline(text: string, language: string): OutlineEntry[] {
  const list = outlineRules(language);
  if (list.length === 0) return [];
  const out: OutlineEntry[] = [];
  text.split("\n").forEach((lineText, line) => {
    for (const r of list) {
      const name = r.re.exec(lineText)?.[r.group];
      if (name) {
        out.push({ name: name.trim(), kind: r.kind, line });
        break;
      }
    }
  });
  return out;
}
