/**
 * A long view drawn only near where it is scrolled: its parts (the Markdown view's chunks, the fix
 * stream's parts) that lie more than a view's height away draw nothing (class `far`), so neither
 * engine styles or lays out what is not seen; a part is drawn again as it comes near. Far parts one
 * after another stand as one box: the first of them takes the height of them all and the others
 * leave the layout (class `folded`), so that a draw lays out a few boxes however long the answer is.
 * The elements stay in the page.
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

/**
 * What is known of a placed part: its height (measured when it was last drawn, else guessed),
 * whether it is drawn, and as a far part whether it is folded into the box of the far part before
 * it or, heading a run of far parts, the height that box was given.
 */
interface PartState {
  height: number;
  drawn: boolean;
  folded: boolean;
  box: number | null;
}

const states = new WeakMap<Element, PartState>();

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
    if (states.get(part)?.drawn) fill(c);
  };
}

function fill(c: DrawnContent) {
  if (typeof c.html === "function") c.html = c.html();
  if (c.html !== undefined) c.into.innerHTML = c.html;
  else c.into.textContent = c.text ?? "";
}

function hide(part: HTMLElement, st: PartState) {
  st.drawn = false;
  part.classList.add("far");
  const c = contents.get(part);
  if (c) c.into.textContent = "";
}

function show(part: HTMLElement, st: PartState) {
  st.drawn = true;
  st.box = null;
  if (st.folded) part.classList.remove("folded");
  st.folded = false;
  part.classList.remove("far");
  part.style.height = "";
  const c = contents.get(part);
  if (c) fill(c);
}

/** Gives each run of far parts one box: its first part has the run's height, the others are folded. */
function foldRuns(parts: readonly HTMLElement[]) {
  for (let i = 0; i < parts.length; ) {
    const head = states.get(parts[i])!;
    if (head.drawn) {
      i++;
      continue;
    }
    let j = i;
    let height = 0;
    for (; j < parts.length && !states.get(parts[j])!.drawn; j++) height += states.get(parts[j])!.height;
    if (head.folded) parts[i].classList.remove("folded"), (head.folded = false);
    if (head.box !== height) parts[i].style.height = `${height}px`, (head.box = height);
    for (let k = i + 1; k < j; k++) {
      const st = states.get(parts[k])!;
      if (!st.folded) parts[k].classList.add("folded"), (st.folded = true);
      st.box = null;
    }
    i = j;
  }
}

const partLists = new WeakMap<HTMLElement, HTMLElement[]>();

/**
 * The parts of `list`, its children of class `partClass`. A list's parts are only ever added after
 * its last one, or all changed at once: while its first and last parts are still its own, only what
 * follows the last is looked at, so a draw does not walk thousands of elements.
 */
function partsOf(list: HTMLElement, partClass: string): HTMLElement[] {
  let parts = partLists.get(list);
  let from: Element | null;
  if (parts && parts.length > 0 && parts[0].parentElement === list && parts[parts.length - 1].parentElement === list) {
    from = parts[parts.length - 1].nextElementSibling;
  } else {
    parts = [];
    from = list.firstElementChild;
  }
  for (let c = from; c; c = c.nextElementSibling) if (c.classList.contains(partClass)) parts.push(c as HTMLElement);
  partLists.set(list, parts);
  return parts;
}

/** Draws every part of `list` with its content, for a copy of the whole view (tests, printing). */
export function drawAll(list: HTMLElement, partClass: string): void {
  for (const p of partsOf(list, partClass)) {
    let st = states.get(p);
    if (!st) states.set(p, (st = { height: 0, drawn: false, folded: false, box: null }));
    show(p, st);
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
 * others. A new part starts far at a guessed height, so it is never laid out unless near. Where each
 * part stands is worked out from the first part's place and the heights known of all of them, so
 * only the drawn parts are measured. A part drawn again above the visible area moves the scroll
 * position by what its height changed (the engines' own scroll anchoring is off in these views), and
 * a view scrolled to its end stays there.
 */
export function placeParts(list: HTMLElement, scroller: HTMLElement, partClass: string, guess: HeightGuess): void {
  const parts = partsOf(list, partClass);
  if (parts.length === 0) return;
  for (const p of parts) {
    if (states.has(p)) continue;
    const st: PartState = { height: guess.of(), drawn: false, folded: false, box: null };
    states.set(p, st);
    hide(p, st);
  }
  // Everything is measured before anything changes: the drawn parts and where the first part stands.
  const atEnd = scroller.scrollTop > 0 && scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight < 1;
  const view = scroller.getBoundingClientRect();
  const viewHeight = scroller.clientHeight;
  const measured = new Map<HTMLElement, number>();
  for (const p of parts) if (states.get(p)!.drawn) measured.set(p, p.getBoundingClientRect().height);
  let top = parts[0].getBoundingClientRect().top - view.top;
  const arriving: { part: HTMLElement; st: PartState; top: number }[] = [];
  const leaving: { part: HTMLElement; st: PartState; height: number }[] = [];
  for (const p of parts) {
    const st = states.get(p)!;
    const height = measured.get(p) ?? st.height;
    const near = isNear({ top, height }, viewHeight);
    if (st.drawn && !near) leaving.push({ part: p, st, height });
    else if (!st.drawn && near) arriving.push({ part: p, st, top });
    top += height;
  }
  for (const { part, st, height } of leaving) {
    guess.learn(height);
    st.height = height;
    hide(part, st);
  }
  for (const { part, st } of arriving) show(part, st);
  foldRuns(parts);
  if (arriving.length === 0) return;
  // Only a part drawn above the view moves what the reader sees; measuring it lays the view out
  // again, so the others are measured when they leave.
  let shift = 0;
  const last = parts[parts.length - 1];
  for (const { part, st, top: at } of arriving) {
    if (at >= 0) continue;
    const height = part.getBoundingClientRect().height;
    // The last part may still grow.
    if (part !== last) guess.learn(height);
    shift += height - st.height;
    st.height = height;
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
