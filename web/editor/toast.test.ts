import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createToast } from "./toast";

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
