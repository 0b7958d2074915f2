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

const barThickness = (h: number) => Math.max(1, Math.min(0.7 * h, 2));

function drawBar(ctx: DrawContext, row: HighlightResult["rows"][number] | undefined, y: number, t: number) {
  const spans = Array.isArray(row?.spans) ? row.spans : [];
  const bar = minimapBar(spans.map((s) => (typeof s?.text === "string" ? s.text : "")).join(""));
  if (bar) ctx.fillRect(bar.x, y, bar.length, t);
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
  const t = barThickness(h);
  rows.forEach((row, i) => drawBar(ctx, row, minimapRowY(i, h), t));
  ctx.globalAlpha = 1;
}

export type BarsContext = DrawContext & Pick<CanvasRenderingContext2D, "save" | "restore" | "beginPath" | "rect" | "clip">;

/**
 * Brings bars drawn for `before` up to `plan` by drawing again only the pixel rows of the rows
 * that are not `before`'s own row objects: a plan changed in a few rows costs a few bars, not one
 * per line. Each such pixel band is cleared and every bar reaching into it drawn again, clipped to
 * it, so the pixels are those a whole drawing gives. False, with nothing drawn, when the row
 * count differs (every bar moves) or the new rows lie apart in many places.
 */
export function redrawMinimapBars(
  ctx: BarsContext,
  W: number,
  H: number,
  plan: HighlightResult | undefined,
  before: HighlightResult | undefined,
  colours: MinimapColours,
): boolean {
  const rows = planRows(plan), old = planRows(before);
  if (rows.length !== old.length) return false;
  const h = minimapRowHeight(H, rows.length);
  const t = barThickness(h);
  const bands: [number, number][] = [];
  for (let i = 0; i < rows.length; i++) {
    if (rows[i] === old[i]) continue;
    const y = minimapRowY(i, h);
    const top = Math.floor(y), bottom = Math.ceil(y + t);
    const last = bands.at(-1);
    if (last && top <= last[1]) last[1] = Math.max(last[1], bottom);
    else bands.push([top, bottom]);
    if (bands.length > 64) return false;
  }
  ctx.fillStyle = colours.mut;
  for (const [top, bottom] of bands) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, top, W, bottom - top);
    ctx.clip();
    ctx.clearRect(0, top, W, bottom - top);
    ctx.globalAlpha = 0.35;
    const from = Math.max(0, Math.floor((top - MM_MARGIN - t) / h));
    const to = Math.min(rows.length - 1, Math.ceil((bottom - MM_MARGIN) / h));
    for (let i = from; i <= to; i++) drawBar(ctx, rows[i], minimapRowY(i, h), t);
    ctx.restore();
  }
  ctx.globalAlpha = 1;
  return true;
}
