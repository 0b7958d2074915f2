import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createToast, TOAST_MAX_MS } from "./toast";

describe("the toast", () => {
  let shown: (string | null)[];
  let show: (text: string) => void;
  beforeEach(() => {
    vi.useFakeTimers();
    shown = [];
    show = createToast((t) => shown.push(t));
  });
  afterEach(() => vi.useRealTimers());

  it("goes 1800 ms after it was shown", () => {
    show("Saved");
    vi.advanceTimersByTime(1799);
    expect(shown).toEqual(["Saved"]);
    vi.advanceTimersByTime(1);
    expect(shown).toEqual(["Saved", null]);
  });

  // Regression: a refusal of 290 characters (a path and the system's reason) was gone after 1.8 s.
  it.each([
    ["a short one", 5, 1800],
    ["one of 30 characters", 30, 1800],
    ["a refusal of 290 characters", 290, 17400],
    ["a very long one", 1000, TOAST_MAX_MS],
  ])("%s stays as long as reading it takes", (_, length, ms) => {
    const text = "x".repeat(length);
    show(text);
    vi.advanceTimersByTime(ms - 1);
    expect(shown).toEqual([text]);
    vi.advanceTimersByTime(1);
    expect(shown).toEqual([text, null]);
  });

  it("a newer toast replaces it at once and keeps its own full time", () => {
    show("first");
    vi.advanceTimersByTime(1000);
    show("second");
    vi.advanceTimersByTime(1799);
    expect(shown).toEqual(["first", "second"]);
    vi.advanceTimersByTime(1);
    expect(shown).toEqual(["first", "second", null]);
  });
});
