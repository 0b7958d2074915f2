/**
 * A plan brought up to date by the rows an edit changed. Rows that stayed keep their objects, so
 * the colour layer draws again only the lines whose row is new; rows after a change of the line
 * count are numbered anew, their pieces shared.
 */
import type { HighlightResult, PlanChange } from "./types";

/** The plan after the change, or null when the change was not made for a plan of this shape. */
export function applyPlanChange(plan: HighlightResult, change: PlanChange): HighlightResult | null {
  const held = plan.rows;
  const { first, tail, rows, total_lines } = change;
  const kept = held.length - tail;
  if (plan.total_lines !== held.length || first < 0 || tail < 0 || first > kept || first + rows.length + tail !== total_lines) {
    return null;
  }
  if (rows.some((r, k) => r.line !== first + k)) return null;
  const shift = total_lines - held.length;
  const after = held.slice(kept);
  const moved = shift === 0 ? after : after.map((r, k) => ({ line: total_lines - tail + k, spans: r.spans }));
  return { total_lines, rows: held.slice(0, first).concat(rows, moved) };
}
