// @vitest-environment jsdom
// Which parts of a long view are drawn, at which heights the others stand, and that what the reader
// looks at does not move when parts are drawn again: over a small fake layout of stacked parts.
import { describe, expect, it } from "vitest";
import { HeightGuess, isNear, placeParts } from "./near-parts";

const VIEW = 100;

/** A scrolled area holding parts stacked one under another: a drawn part has its natural height. */
function area(natural: number[]) {
  const scroller = document.createElement("div");
  const list = document.createElement("div");
  scroller.appendChild(list);
  const parts = natural.map(() => {
    const p = document.createElement("div");
    p.className = "part";
    list.appendChild(p);
    return p;
  });
  const height = (i: number) => (parts[i].classList.contains("far") ? parseFloat(parts[i].style.height) : natural[i]);
  const top = (i: number) => parts.slice(0, i).reduce((sum, _, j) => sum + height(j), 0);
  const total = () => top(parts.length);
  let scrollTop = 0;
  Object.defineProperties(scroller, {
    clientHeight: { get: () => VIEW },
    scrollHeight: { get: () => Math.max(VIEW, total()) },
    scrollTop: { get: () => scrollTop, set: (v: number) => (scrollTop = Math.max(0, Math.min(v, total() - VIEW))) },
  });
  scroller.getBoundingClientRect = () => new DOMRect(0, 0, 100, VIEW);
  parts.forEach((p, i) => (p.getBoundingClientRect = () => new DOMRect(0, top(i) - scrollTop, 100, height(i))));
  const guess = new HeightGuess(80);
  let measured = 0;
  parts.forEach((p) => {
    const box = p.getBoundingClientRect;
    p.getBoundingClientRect = () => (measured++, box());
  });
  return {
    /** How many times a part was measured since the last call. */
    measured: () => [measured, (measured = 0)][0],
    scroller,
    parts,
    place: () => placeParts(list, scroller, "part", guess),
    drawn: () => parts.map((p) => !p.classList.contains("far")),
    /** Where part i stands in the view. */
    at: (i: number) => top(i) - scrollTop,
  };
}

describe("isNear", () => {
  it.each([
    [{ top: 0, height: 10 }, true],
    [{ top: 199, height: 10 }, true],
    [{ top: 200, height: 10 }, false],
    [{ top: -110, height: 10 }, false],
    [{ top: -110, height: 11 }, true],
    [{ top: -5000, height: 10000 }, true],
  ])("%j within a view of 100", (box, near) => {
    expect(isNear(box, VIEW)).toBe(near);
  });
});

describe("placeParts", () => {
  it("draws the parts within a view's height of the visible area and stands the others at a guess", () => {
    const a = area(Array(10).fill(50));
    a.place();
    // Guessed at 80 each: parts 0 to 2 start within 200 of the top.
    expect(a.drawn()).toEqual([true, true, true, false, false, false, false, false, false, false]);
    expect(a.parts[5].style.height).toBe("80px");
  });

  it("keeps the measured height of a part that leaves, and guesses new parts from the measured ones", () => {
    const a = area(Array(12).fill(50));
    a.place();
    a.scroller.scrollTop = 500;
    a.place();
    expect(a.parts[0].classList.contains("far")).toBe(true);
    expect(a.parts[0].style.height).toBe("50px");
    expect(a.parts.filter((p) => p.classList.contains("far") && p.style.height === "80px").length).toBeGreaterThan(0);
  });

  it("moves the scroll position by what the parts drawn again above the view changed, so the view stands still", () => {
    const a = area(Array(20).fill(30));
    a.place();
    a.scroller.scrollTop = 1000;
    a.place();
    const first = a.parts.findIndex((_, i) => a.at(i) + 30 > 0 && !a.parts[i].classList.contains("far"));
    // Parts guessed at 80 above it are drawn at 30 as the reader scrolls up a little.
    a.scroller.scrollTop -= 40;
    const shown = a.at(first);
    const far = a.drawn().filter((d) => !d).length;
    a.place();
    expect(a.drawn().filter((d) => !d).length).toBeLessThan(far);
    expect(a.at(first)).toBe(shown);
  });

  it("measures only the parts near the view and those drawn before, however many there are", () => {
    const a = area(Array(5000).fill(50));
    a.place();
    a.scroller.scrollTop = 120_000;
    a.measured();
    a.place();
    expect(a.measured()).toBeLessThan(40);
    expect(a.drawn().filter(Boolean).length).toBeLessThan(10);
    expect(a.drawn().slice(0, 3)).toEqual([false, false, false]);
  });

  it("keeps a view that was at its end at its end", () => {
    const a = area(Array(20).fill(30));
    a.scroller.scrollTop = 10_000;
    a.place();
    a.scroller.scrollTop = 10_000;
    a.place();
    expect(a.scroller.scrollTop).toBe(a.scroller.scrollHeight - VIEW);
    expect(a.drawn().slice(-3)).toEqual([true, true, true]);
  });
});
