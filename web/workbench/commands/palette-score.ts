// The palette's filter: a title matches when it holds the query's characters in order.
import type { UiCommand } from "./table";

/**
 * The number of title characters skipped by the earliest in-order match of the query, the ones
 * before the first match included; Infinity when the title does not hold the query.
 */
export function paletteScore(query: string, title: string): number {
  const t = Array.from(title.toLowerCase());
  let p = 0;
  let score = 0;
  for (const ch of query.toLowerCase()) {
    const found = t.indexOf(ch, p);
    if (found < 0) return Infinity;
    score += found - p;
    p = found + 1;
  }
  return score;
}

/** The matching commands by ascending score; equal scores keep the table's order. */
export function filterCommands(commands: readonly UiCommand[], query: string): UiCommand[] {
  return commands
    .map((command) => ({ command, score: paletteScore(query, command.title) }))
    .filter((r) => r.score !== Infinity)
    .sort((a, b) => a.score - b.score)
    .map((r) => r.command);
}
