/** A stand-in for the backend's analysis: colours a few keywords, numbers and strings. */
import type { HighlightResult, HighlightSpan } from "../../editor/types";

const KEYWORDS = new Set(["const", "let", "function", "return", "if", "else", "import", "export"]);

// Rows by line text, so that re-analysing a large text stays cheap.
const cache = new Map<string, HighlightSpan[]>();

export function fakePlan(text: string): HighlightResult {
  const lines = text.split("\n");
  if (cache.size > 500_000) cache.clear();
  return {
    total_lines: lines.length,
    rows: lines.map((line, i) => {
      const hit = cache.get(line);
      if (hit) return { line: i, spans: hit };
      const spans: HighlightSpan[] = [];
      for (const m of line.matchAll(/"[^"]*"|[A-Za-z_$][\w$]*|\d+|\s+|./g)) {
        const t = m[0];
        const role = KEYWORDS.has(t) ? "keyword" : /^\d/.test(t) ? "number" : t.startsWith('"') ? "string" : "plain";
        spans.push({ text: t, role });
      }
      cache.set(line, spans);
      return { line: i, spans };
    }),
  };
}
