import { describe, expect, it } from "vitest";
import {
  drawMinimap,
  drawMinimapBars,
  minimapBar,
  minimapRowAt,
  minimapRowHeight,
  redrawMinimapBars,
  scrubTarget,
  type BarsContext,
  type DrawContext,
} from "./minimap-geometry";
import { plainPlan, type Diagnostic } from "./types";

/** A context that records each filled rectangle with the style and opacity in force. */
function recorder() {
  const rects: { x: number; y: number; w: number; h: number; style: string; alpha: number }[] = [];
  const ctx = {
    fillStyle: "" as string,
    globalAlpha: 1,
    clearRect: () => rects.splice(0),
    fillRect(x: number, y: number, w: number, h: number) {
      rects.push({ x, y, w, h, style: String(this.fillStyle), alpha: this.globalAlpha });
    },
  };
  return { ctx: ctx as unknown as DrawContext, rects };
}

const colours = { mut: "#111", accent: "#222", err: "#f00" };

describe("minimap geometry", () => {
  it.each([
    [400, 50, 4],
    [400, 1000, 0.388],
    [400, 0, 4],
  ])("H=%i with %i rows: rows %f apart", (H, rows, h) => {
    expect(minimapRowHeight(H, rows)).toBeCloseTo(h, 6);
  });

  it.each([
    ["x".repeat(100), { x: 6, length: 52 }],
    ["        ab", { x: 6 + 8.8, length: 1.7 }],
    ["", null],
    ["   \t ", null],
  ])("bar of %j", (line, bar) => {
    const b = minimapBar(line);
    if (!bar) expect(b).toBeNull();
    else {
      expect(b!.x).toBeCloseTo(bar.x);
      expect(b!.length).toBeCloseTo(bar.length);
    }
  });

  it("scrubs so that the pressed line comes to the middle", () => {
    const row = minimapRowAt(6 + 300 * 0.388, 400, 1000);
    expect(row).toBe(300);
    expect(scrubTarget(row, { first: 100, visible: 40 })).toBe(280);
    expect(scrubTarget(minimapRowAt(2, 400, 1000), { first: 100, visible: 40 })).toBe(0);
    expect(scrubTarget(7, undefined)).toBe(7);
  });
});

describe("drawMinimap", () => {
  it("draws the band, one bar per non-blank row and the diagnostic marks", () => {
    const { ctx, rects } = recorder();
    const plan = plainPlan(Array.from({ length: 1000 }, (_, i) => (i % 2 ? "  code" : "")).join("\n"));
    const d = (line: number, severity: Diagnostic["severity"]): Diagnostic => ({ line, start_col: 0, end_col: 1, severity, message: "" });
    drawMinimap(ctx, 64, 400, plan, { first: 10, visible: 20 }, [d(5, "warning"), d(7, "error")], colours);
    const band = rects.filter((r) => r.style === "#222");
    expect(band[0]).toMatchObject({ x: 0, w: 64, alpha: 0.24 });
    expect(band[0].h).toBeCloseTo(Math.max(6, 20 * 0.388));
    expect(band.slice(1).map((r) => [r.h, r.alpha])).toEqual([[1.5, 0.85], [1.5, 0.85]]);
    const bars = rects.filter((r) => r.style === "#111");
    expect(bars.length).toBe(500);
    expect(bars[0]).toMatchObject({ h: 1, alpha: 0.35 }); // never thinner than 1 px
    const marks = rects.filter((r) => r.w === 4);
    expect(marks.map((r) => [r.style, r.alpha, r.h])).toEqual([["#e6b450", 1, 2], ["#f00", 1, 2]]);
  });

  it("survives a malformed plan", () => {
    const { ctx, rects } = recorder();
    drawMinimap(ctx, 64, 400, { total_lines: 1, rows: [null, { line: 0, spans: null }] } as never, undefined, undefined, colours);
    expect(rects).toEqual([]);
  });
});

/**
 * A grey-level raster of one colour's coverage, as a canvas blends it: a rectangle covers each
 * pixel by the part of the pixel it overlaps, times the opacity, over what is there; clipping
 * keeps whole pixels of one rectangle.
 */
function raster(W: number, H: number) {
  const px = new Float64Array(W * H);
  type Box = [number, number, number, number] | null;
  let clip: Box = null;
  const saved: Box[] = [];
  let path: Box = null;
  const ctx = {
    fillStyle: "" as string,
    globalAlpha: 1,
    clearRect(x: number, y: number, w: number, h: number) {
      for (let j = Math.max(0, y); j < Math.min(H, y + h); j++) for (let i = Math.max(0, x); i < Math.min(W, x + w); i++) px[j * W + i] = 0;
    },
    fillRect(x: number, y: number, w: number, h: number) {
      for (let j = Math.max(0, Math.floor(y)); j < Math.min(H, Math.ceil(y + h)); j++) {
        for (let i = Math.max(0, Math.floor(x)); i < Math.min(W, Math.ceil(x + w)); i++) {
          if (clip && (i < clip[0] || j < clip[1] || i >= clip[0] + clip[2] || j >= clip[1] + clip[3])) continue;
          const cover = (Math.min(i + 1, x + w) - Math.max(i, x)) * (Math.min(j + 1, y + h) - Math.max(j, y));
          const a = this.globalAlpha * cover;
          px[j * W + i] = a + px[j * W + i] * (1 - a);
        }
      }
    },
    save: () => saved.push(clip),
    restore: () => (clip = saved.pop() ?? null),
    beginPath: () => (path = null),
    rect: (x: number, y: number, w: number, h: number) => (path = [x, y, w, h]),
    clip: () => (clip = path),
  };
  return { ctx: ctx as unknown as BarsContext, px };
}

describe("redrawMinimapBars", () => {
  const text = (n: number, f: (i: number) => string) => Array.from({ length: n }, (_, i) => f(i)).join("\n");
  const before = plainPlan(text(3000, (i) => " ".repeat(i % 9) + "x".repeat(i % 40)));
  /** The plan with new rows at the given lines. */
  const changed = (lines: number[]) => ({
    ...before,
    rows: before.rows.map((r, i) => (lines.includes(i) ? { line: i, spans: [{ text: "  " + "y".repeat((i * 7) % 50), role: "plain" }] } : r)),
  });

  it.each([
    ["one row of many on a pixel", 3000, [1500]],
    ["rows side by side and apart", 3000, [0, 1, 2, 1700, 2999]],
    ["rows taller than a pixel", 60, [0, 31, 59]],
  ])("gives the pixels a whole drawing gives: %s", (_, n, lines) => {
    const from = { ...before, total_lines: n, rows: before.rows.slice(0, n) };
    const to = { ...from, rows: changed(lines).rows.slice(0, n) };
    const whole = raster(64, 400), step = raster(64, 400);
    drawMinimapBars(whole.ctx, 64, 400, to, colours);
    drawMinimapBars(step.ctx, 64, 400, from, colours);
    expect(redrawMinimapBars(step.ctx, 64, 400, to, from, colours)).toBe(true);
    expect([...step.px].map((v) => v.toFixed(9))).toEqual([...whole.px].map((v) => v.toFixed(9)));
  });

  it("leaves a plan of another row count, or of new rows in many places, to a whole drawing", () => {
    const { ctx } = raster(64, 400);
    expect(redrawMinimapBars(ctx, 64, 400, { ...before, total_lines: 2999, rows: before.rows.slice(1) }, before, colours)).toBe(false);
    const apart = Array.from({ length: 75 }, (_, k) => k * 40);
    expect(redrawMinimapBars(ctx, 64, 400, changed(apart), before, colours)).toBe(false);
  });
});
