/** Minimap geometry and drawing onto any 2D context (the canvas, or a recording one in tests). */
import type { Diagnostic, HighlightResult } from "./types";

export const MM_MARGIN = 6;
export const MM_MAX_ROW = 4;
export const MM_MAX_BAR = 52;
export const WARN_COLOUR = "#e6b450";

export interface MinimapColours {
  mut: string;
  accent: string;
  err: string;
}

export interface Viewport {
  first: number;
  visible: number;
}

export type DrawContext = Pick<CanvasRenderingContext2D, "clearRect" | "fillRect" | "fillStyle" | "globalAlpha">;

export function minimapRowHeight(H: number, rows: number): number {
  return Math.min(MM_MAX_ROW, (H - 2 * MM_MARGIN) / Math.max(rows, 1));
}

export function minimapRowY(i: number, h: number): number {
  return MM_MARGIN + i * h;
}

/** The bar of one line: left edge and length, or none for an empty or blank line. */
export function minimapBar(line: string): { x: number; length: number } | null {
  const lead = line.length - line.trimStart().length;
  const length = Math.min(0.85 * line.trim().length, MM_MAX_BAR);
  return length > 0 ? { x: MM_MARGIN + lead * 1.1, length } : null;
}

/** The row under a pointer offset from the canvas top (halves round up, never negative). */
export function minimapRowAt(dy: number, H: number, rows: number): number {
  return Math.max(0, Math.floor((dy - MM_MARGIN) / minimapRowHeight(H, rows) + 0.5));
}

export function scrubTarget(row: number, viewport: Viewport | undefined): number {
  return Math.max(0, viewport ? row - Math.floor(viewport.visible / 2) : row);
}

export function drawMinimap(
  ctx: DrawContext,
  W: number,
  H: number,
  plan: HighlightResult | undefined,
  viewport: Viewport | undefined,
  diagnostics: Diagnostic[] | undefined,
  colours: MinimapColours,
): void {
  const rows = Array.isArray(plan?.rows) ? plan.rows : [];
  const R = rows.length;
  const h = minimapRowHeight(H, R);
  ctx.clearRect(0, 0, W, H);
  if (viewport && viewport.visible > 0) {
    const top = minimapRowY(viewport.first, h);
    const bottom = minimapRowY(Math.min(viewport.first + viewport.visible, R), h);
    const height = Math.max(6, bottom - top);
    ctx.fillStyle = colours.accent;
    ctx.globalAlpha = 0.24;
    ctx.fillRect(0, top, W, height);
    ctx.globalAlpha = 0.85;
    ctx.fillRect(0, top, W, 1.5);
    ctx.fillRect(0, top + height - 1.5, W, 1.5);
  }
  ctx.fillStyle = colours.mut;
  ctx.globalAlpha = 0.35;
  const t = Math.max(1, Math.min(0.7 * h, 2));
  rows.forEach((row, i) => {
    const spans = Array.isArray(row?.spans) ? row.spans : [];
    const bar = minimapBar(spans.map((s) => (typeof s?.text === "string" ? s.text : "")).join(""));
    if (bar) ctx.fillRect(bar.x, minimapRowY(i, h), bar.length, t);
  });
  ctx.globalAlpha = 1;
  for (const d of diagnostics ?? []) {
    ctx.fillStyle = d.severity === "warning" ? WARN_COLOUR : colours.err;
    ctx.fillRect(0, minimapRowY(d.line, h), 4, Math.max(2, h));
  }
}
