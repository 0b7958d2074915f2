import { describe, expect, it } from "vitest";
import { drawMinimap, minimapBar, minimapRowAt, minimapRowHeight, scrubTarget, type DrawContext } from "./minimap-geometry";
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
