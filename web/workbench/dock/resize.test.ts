import { describe, expect, it } from "vitest";
import { dragDockWidth } from "./resize";

describe("dragDockWidth", () => {
  it.each([
    [220, 100, 600, 560], // 500 px right stops at the wider clamp
    [220, 300, 100, 140], // 200 px left stops at the narrower one
    [220, 100, 130, 250],
    [560, 0, -420, 140],
    [220, 10, 10.5, 220.5], // fractions stay
    [140, 50, 50, 140],
  ])("from %d, pressed at %d, moved to %d: %d", (w0, x0, x, w) => {
    expect(dragDockWidth(w0, x0, x)).toBe(w);
  });
});
