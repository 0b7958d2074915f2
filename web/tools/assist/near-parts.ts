/**
 * A long view drawn only near where it is scrolled: its parts (the Markdown view's chunks, the fix
 * stream's parts) that lie more than a view's height away keep their height and draw nothing (class
 * `far`), so neither engine styles or lays out what is not seen; a part is drawn again as it comes
 * near. The elements stay in the page, with all their text.
 */
import { useLayoutEffect, useRef, type RefObject } from "react";

/** A part's box, its top measured from the top of the scrolled area's visible part. */
export interface PartBox {
  top: number;
  height: number;
}

/** Drawn: the part lies within one view height above or below the visible area. */
export function isNear(box: PartBox, viewHeight: number): boolean {
  return box.top < 2 * viewHeight && box.top + box.height > -viewHeight;
}

/** A part's height before it is first drawn: the mean of the parts measured so far. */
export class HeightGuess {
  private height = 0;
  private parts = 0;
  constructor(private readonly initial: number) {}

  learn(height: number): void {
    this.height += height;
    this.parts++;
  }

  of(): number {
    return this.parts > 0 ? Math.round(this.height / this.parts) : this.initial;
  }
}

const placed = new WeakSet<Element>();

/** What a part holds only while it is drawn: its markup (made when first needed), or its text, put into `into`. */
interface DrawnContent {
  into: HTMLElement;
  html?: string | (() => string);
  text?: string;
}

const contents = new WeakMap<Element, DrawnContent>();

/**
 * Gives a part content that exists only while it is drawn: a long answer's far parts then hold no
 * elements at all, which neither engine builds, styles or keeps. Returns a ref callback for the part.
 */
export function drawnContent(content: Omit<DrawnContent, "into">, into: (part: HTMLElement) => HTMLElement = (p) => p) {
  return (part: HTMLElement | null) => {
    if (!part) return;
    const c = { ...content, into: into(part) };
    contents.set(part, c);
    // A part already drawn takes its new content at once.
    if (placed.has(part) && !part.classList.contains("far")) fill(c);
  };
}

function fill(c: DrawnContent) {
  if (typeof c.html === "function") c.html = c.html();
  if (c.html !== undefined) c.into.innerHTML = c.html;
  else c.into.textContent = c.text ?? "";
}

function hide(part: HTMLElement, height: number) {
  part.style.height = `${height}px`;
  part.classList.add("far");
  const c = contents.get(part);
  if (c) c.into.textContent = "";
}

function show(part: HTMLElement) {
  part.classList.remove("far");
  part.style.height = "";
  const c = contents.get(part);
  if (c) fill(c);
}

// The parts of each list drawn now: only they and the parts near the view are looked at again.
const drawnIn = new WeakMap<HTMLElement, Set<HTMLElement>>();

function drawnOf(list: HTMLElement): Set<HTMLElement> {
  let drawn = drawnIn.get(list);
  if (!drawn) drawnIn.set(list, (drawn = new Set()));
  return drawn;
}

/** Draws every part of `list` with its content, for a copy of the whole view (tests, printing). */
export function drawAll(list: HTMLElement, partClass: string): void {
  const drawn = drawnOf(list);
  for (const p of list.children) {
    if (!p.classList.contains(partClass)) continue;
    show(p as HTMLElement);
    drawn.add(p as HTMLElement);
  }
}

/** The nearest ancestor that scrolls, or the element itself. */
function scrollerOf(el: HTMLElement): HTMLElement {
  for (let at: HTMLElement | null = el; at; at = at.parentElement) {
    const y = getComputedStyle(at).overflowY;
    if (y === "auto" || y === "scroll") return at;
  }
  return el;
}

/**
 * Draws the parts of `list` (its children of class `partClass`) near the visible area and hides the
 * others. A new part starts hidden at a guessed height, so it is never laid out unless near. A part
 * drawn again above the visible area moves the scroll position by what its height changed (the
 * engines' own scroll anchoring is off in these views), and a view scrolled to its end stays there.
 * The parts stand one under another, so those near are found by halving, and only they and the
 * parts drawn until now are measured: a long answer's thousands of parts cost nothing per draw.
 */
export function placeParts(list: HTMLElement, scroller: HTMLElement, partClass: string, guess: HeightGuess): void {
  const parts: HTMLElement[] = [];
  for (const c of list.children) if (c.classList.contains(partClass)) parts.push(c as HTMLElement);
  const drawn = drawnOf(list);
  for (const p of parts) {
    if (placed.has(p)) continue;
    placed.add(p);
    hide(p, guess.of());
  }
  for (const p of drawn) if (p.parentElement !== list) drawn.delete(p);
  const atEnd = scroller.scrollTop > 0 && scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight < 1;
  const view = scroller.getBoundingClientRect();
  const viewHeight = scroller.clientHeight;
  const box = (p: HTMLElement): PartBox => {
    const r = p.getBoundingClientRect();
    return { top: r.top - view.top, height: r.height };
  };
  // The first part that ends below a view's height above the visible area, then those that start
  // within two view heights below its top: everything is measured before anything changes.
  let lo = 0;
  let hi = parts.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const b = box(parts[mid]);
    if (b.top + b.height > -viewHeight) hi = mid;
    else lo = mid + 1;
  }
  const near = new Map<HTMLElement, PartBox>();
  for (let i = lo; i < parts.length; i++) {
    const b = box(parts[i]);
    if (!isNear(b, viewHeight)) break;
    near.set(parts[i], b);
  }
  const leaving = [...drawn].filter((p) => !near.has(p)).map((p) => ({ part: p, height: box(p).height }));
  for (const { part, height } of leaving) {
    guess.learn(height);
    hide(part, height);
    drawn.delete(part);
  }
  const above: { part: HTMLElement; height: number }[] = [];
  let shown = 0;
  for (const [part, b] of near) {
    if (!part.classList.contains("far")) continue;
    show(part);
    drawn.add(part);
    shown++;
    if (b.top < 0) above.push({ part, height: b.height });
  }
  if (shown === 0) return;
  // Only a part drawn above the view moves what the reader sees; measuring it lays the view out
  // again, so the others are measured when they leave.
  let shift = 0;
  const last = parts[parts.length - 1];
  for (const a of above) {
    const height = a.part.getBoundingClientRect().height;
    // The last part may still grow.
    if (a.part !== last) guess.learn(height);
    shift += height - a.height;
  }
  if (atEnd) scroller.scrollTop = scroller.scrollHeight;
  else if (shift !== 0) scroller.scrollTop += shift;
}

/**
 * Keeps the parts of `list` placed after every draw (`drawn` changes) and every scroll of the
 * area around it. `firstGuess` is the height of a part before any was measured.
 */
export function useNearParts(list: RefObject<HTMLElement | null>, partClass: string, firstGuess: number, drawn: unknown): void {
  const guess = useRef<HeightGuess | null>(null);
  guess.current ??= new HeightGuess(firstGuess);
  const scroller = useRef<HTMLElement | null>(null);
  const place = () => {
    if (list.current && scroller.current) placeParts(list.current, scroller.current, partClass, guess.current!);
  };
  useLayoutEffect(() => {
    const el = list.current;
    if (!el) return;
    const s = (scroller.current = scrollerOf(el));
    s.addEventListener("scroll", place, { passive: true });
    window.addEventListener("resize", place);
    return () => {
      s.removeEventListener("scroll", place);
      window.removeEventListener("resize", place);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  useLayoutEffect(place, [drawn]);
}
