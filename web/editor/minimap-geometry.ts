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

/** The whole drawing: band, bars, then marks. */
export function drawMinimap(
  ctx: DrawContext,
  W: number,
  H: number,
  plan: HighlightResult | undefined,
  viewport: Viewport | undefined,
  diagnostics: Diagnostic[] | undefined,
  colours: MinimapColours,
): void {
  drawMinimapOverlay(ctx, W, H, plan, viewport, diagnostics, colours, () => drawMinimapBars(ctx, W, H, plan, colours, false));
}

const planRows = (plan: HighlightResult | undefined) => (Array.isArray(plan?.rows) ? plan.rows : []);

/** Clears, draws the band, lets `bars` draw the bars over it, then the diagnostic marks. */
export function drawMinimapOverlay(
  ctx: DrawContext,
  W: number,
  H: number,
  plan: HighlightResult | undefined,
  viewport: Viewport | undefined,
  diagnostics: Diagnostic[] | undefined,
  colours: MinimapColours,
  bars: () => void,
): void {
  const R = planRows(plan).length;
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
    ctx.globalAlpha = 1;
  }
  bars();
  ctx.globalAlpha = 1;
  for (const d of diagnostics ?? []) {
    ctx.fillStyle = d.severity === "warning" ? WARN_COLOUR : colours.err;
    ctx.fillRect(0, minimapRowY(d.line, h), 4, Math.max(2, h));
  }
}

/** One bar per non-blank row, at opacity 0.35. */
export function drawMinimapBars(
  ctx: DrawContext,
  W: number,
  H: number,
  plan: HighlightResult | undefined,
  colours: MinimapColours,
  clear = true,
): void {
  const rows = planRows(plan);
  const h = minimapRowHeight(H, rows.length);
  if (clear) ctx.clearRect(0, 0, W, H);
  ctx.fillStyle = colours.mut;
  ctx.globalAlpha = 0.35;
  const t = Math.max(1, Math.min(0.7 * h, 2));
  rows.forEach((row, i) => {
    const spans = Array.isArray(row?.spans) ? row.spans : [];
    const bar = minimapBar(spans.map((s) => (typeof s?.text === "string" ? s.text : "")).join(""));
    if (bar) ctx.fillRect(bar.x, minimapRowY(i, h), bar.length, t);
  });
  ctx.globalAlpha = 1;
}
