/** Find and replace over one text: pattern building, the capped match list and literal replacement. */
import { splitsPair } from "./chars";
import type { FindMatch } from "./types";

export interface FindOptions {
  regex: boolean;
  caseSensitive: boolean;
  wholeWord: boolean;
}

export interface FindResult {
  matches: FindMatch[];
  error: string | null;
}

export const MATCH_CAP = 200_000;
export const INVALID_REGEX = "invalid regex";

export function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

export function buildFindPattern(query: string, opts: FindOptions): RegExp | null {
  let source = opts.regex ? query : escapeRegExp(query);
  if (opts.wholeWord) source = `\\b(?:${source})\\b`;
  try {
    return new RegExp(source, opts.caseSensitive ? "g" : "gi");
  } catch {
    return null;
  }
}

/**
 * The pattern works on code units, so it can match half of a character outside the Basic
 * Multilingual Plane. A match is widened to whole characters and an empty match between the halves
 * is dropped, so that no replacement leaves a lone surrogate behind.
 */
export function findMatches(text: string, query: string, opts: FindOptions): FindResult {
  if (query === "") return { matches: [], error: null };
  const re = buildFindPattern(query, opts);
  if (!re) return { matches: [], error: INVALID_REGEX };
  const matches: FindMatch[] = [];
  re.lastIndex = 0;
  for (;;) {
    const m = re.exec(text);
    if (!m) break;
    let start = m.index;
    let end = start + m[0].length;
    if (start === end) {
      if (!splitsPair(text, start)) matches.push({ start, end });
      if (start >= text.length) break;
      // Past the whole character after the empty match.
      re.lastIndex = start + (splitsPair(text, start + 1) ? 2 : 1);
    } else {
      if (splitsPair(text, start)) start--;
      if (splitsPair(text, end)) re.lastIndex = ++end;
      matches.push({ start, end });
    }
    // The loop ends once the count passes the cap, so the list holds cap + 1 matches.
    if (matches.length > MATCH_CAP) break;
  }
  return { matches, error: null };
}

export function replaceMatch(text: string, m: FindMatch, r: string): string {
  return text.slice(0, m.start) + r + text.slice(m.end);
}

export function replaceAllMatches(
  text: string,
  query: string,
  r: string,
  opts: FindOptions,
): { text: string; count: number } {
  const { matches } = findMatches(text, query, opts);
  if (matches.length === 0) return { text, count: 0 };
  const parts: string[] = [];
  let prev = 0;
  for (const m of matches) {
    parts.push(text.slice(prev, m.start), r);
    prev = m.end;
  }
  parts.push(text.slice(prev));
  return { text: parts.join(""), count: matches.length };
}

export function clampActive(active: number, count: number): number {
  return count === 0 ? 0 : Math.min(active, count - 1);
}

export function replacedToast(n: number): string {
  return `Replaced ${n} occurrence${n === 1 ? "" : "s"}`;
}
