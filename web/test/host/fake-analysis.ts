/** A stand-in for the backend's analysis: colours a few keywords, numbers and strings. */
import type { HighlightResult, HighlightSpan } from "../../editor/types";

const KEYWORDS = new Set(["const", "let", "function", "return", "if", "else", "import", "export"]);

export function fakePlan(text: string): HighlightResult {
  const lines = text.split("\n");
  return {
    total_lines: lines.length,
    rows: lines.map((line, i) => {
      const spans: HighlightSpan[] = [];
      for (const m of line.matchAll(/"[^"]*"|[A-Za-z_$][\w$]*|\d+|\s+|./g)) {
        const t = m[0];
        const role = KEYWORDS.has(t) ? "keyword" : /^\d/.test(t) ? "number" : t.startsWith('"') ? "string" : "plain";
        spans.push({ text: t, role });
      }
      return { line: i, spans };
    }),
  };
}
