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
  // A folded part is out of the layout; a far one stands at the height it was given.
  const height = (i: number) =>
    parts[i].classList.contains("folded") ? 0 : parts[i].classList.contains("far") ? parseFloat(parts[i].style.height) || 0 : natural[i];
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
    /** The boxes laid out: the drawn parts and one for each run of far parts, as [first part, height]. */
    boxes: () => parts.flatMap((p, i) => (p.classList.contains("folded") ? [] : [[i, height(i)]])),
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
  it("draws the parts within a view's height of the visible area and stands the others as one box at a guess", () => {
    const a = area(Array(10).fill(50));
    a.place();
    // Guessed at 80 each: parts 0 to 2 start within 200 of the top.
    expect(a.drawn()).toEqual([true, true, true, false, false, false, false, false, false, false]);
    expect(a.boxes()).toEqual([[0, 50], [1, 50], [2, 50], [3, 7 * 80]]);
  });

  it("keeps the measured height of the parts that leave, so the drawn ones stand where they were", () => {
    const a = area(Array(12).fill(50));
    a.place();
    a.scroller.scrollTop = 500;
    a.place();
    const first = a.drawn().indexOf(true);
    expect(first).toBeGreaterThan(2);
    // Parts 0 to 2 were drawn at 50, the others until the first drawn one never were.
    expect(a.boxes()[0]).toEqual([0, 3 * 50 + (first - 3) * 80]);
    expect(a.drawn().slice(0, 3)).toEqual([false, false, false]);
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
    // The far parts before and after the drawn ones are laid out as two boxes.
    expect(a.boxes().length).toBe(a.drawn().filter(Boolean).length + 2);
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
