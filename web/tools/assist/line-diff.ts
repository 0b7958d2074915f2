/** A line diff by longest common subsequence, for the proposal shown against the original. */
import { Answer } from "./answer";

export interface DiffRow {
  type: "same" | "del" | "add";
  text: string;
}

export interface LineDiff {
  rows: DiffRow[];
  add: number;
  del: number;
  tooBig: boolean;
}

/** A side with more lines gets only its line count: the table grows with the product of the sides. */
export const maxDiffLines = 1500;

/**
 * The diff of a proposal, held in pieces (its line count is most often known from reading it) or
 * one string. Lines are counted without cutting either text: a long one would make as many strings.
 */
export function lineDiff(original: string, proposal: Answer | string): LineDiff {
  const proposed = typeof proposal === "string" ? Answer.of(proposal) : proposal;
  const del = Answer.of(original).lineCount();
  const add = proposed.lineCount();
  if (del > maxDiffLines || add > maxDiffLines) return { rows: [], add, del, tooBig: true };
  const a = original.split("\n");
  const b = proposed.toString().split("\n");
  const n = a.length;
  const m = b.length;
  const w = m + 1;
  // L[i][j]: the common subsequence of a from i and b from j; at most 1501, so 16 bits suffice.
  const L = new Uint16Array((n + 1) * w);
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) {
      L[i * w + j] = a[i] === b[j] ? L[(i + 1) * w + j + 1] + 1 : Math.max(L[(i + 1) * w + j], L[i * w + j + 1]);
    }
  }
  const rows: DiffRow[] = [];
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (a[i] === b[j]) {
      rows.push({ type: "same", text: a[i] });
      i++;
      j++;
    } else if (L[(i + 1) * w + j] >= L[i * w + j + 1]) {
      rows.push({ type: "del", text: a[i++] });
    } else {
      rows.push({ type: "add", text: b[j++] });
    }
  }
  while (i < n) rows.push({ type: "del", text: a[i++] });
  while (j < m) rows.push({ type: "add", text: b[j++] });
  let added = 0;
  let deleted = 0;
  for (const r of rows) {
    if (r.type === "add") added++;
    else if (r.type === "del") deleted++;
  }
  return { rows, add: added, del: deleted, tooBig: false };
}
