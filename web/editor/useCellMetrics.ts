/**
 * The drawn widths of the editor's characters in its font: the width of an ASCII character, and
 * the width in columns of each cluster outside ASCII that the rows met, measured in a hidden
 * element of the editor's font (the one `cellsRef` is put on).
 */
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { guessCell, MIN_WRAP, type RowMetrics } from "./rows";

/** The character width assumed until one is measured. */
export const UNMEASURED_CHAR_W = 8;

// Both engines place boxes in whole 64ths of a pixel; Chromium's shaper gives a glyph's advance in
// 65536ths and sums a run's advances in single precision.
const LAYOUT_UNIT = 64;
const SHAPER_UNIT = 65536;
const PROBE = 4000;
// How far, in px, the colour layer may draw a line's last character from where the text area puts it.
const MAX_DRIFT = 0.5;

/** Where a run of text in the element places its character at offset i, from its first. */
function runOffset(el: HTMLElement, i: number): number {
  const node = el.firstChild;
  if (!node || typeof document.createRange !== "function") return 0;
  const left = (k: number) => {
    const r = document.createRange();
    r.setStart(node, k);
    r.setEnd(node, k + 1);
    return r.getBoundingClientRect?.().left ?? 0;
  };
  return left(i) - left(0);
}

/**
 * The letter spacing that makes a character's advance a whole number of layout units, and that
 * advance. The colour layer draws a line as one box per token, each as wide as its text rounded up
 * to a layout unit, where the text area draws one run (Qt's Chromium advances 7.8267 px a
 * character at 13 px: the boxes drew 7 px right of the caret at column 4,000). With a whole
 * advance every box is exact, and so is the run's sum: the drawn text stays under the caret.
 * The spacing is given as the editor's text takes it, through `--ed-ls`. `natural` is the advance
 * with no spacing. Null when no spacing makes the advance whole; one that is whole already needs none.
 */
export function fitAdvance(el: HTMLElement): { spacing: number; charW: number; natural: number } | null {
  const probe = "0".repeat(PROBE + 1);
  const set = (spacing: number, text: string) => {
    el.style.setProperty("--ed-ls", `${spacing}px`);
    el.textContent = text;
  };
  try {
    set(0, probe);
    const est = runOffset(el, 1000) / 1000;
    if (!(est > 0)) return null;
    const charW = Math.round(est * LAYOUT_UNIT) / LAYOUT_UNIT;
    // A box of one character is no wider than the advance, and a long run's last one stands where
    // whole advances put it.
    const exact = (spacing: number) => {
      set(spacing, "0");
      if (Math.abs(el.getBoundingClientRect().width - charW) > 1e-6) return false;
      set(spacing, probe);
      return Math.abs(runOffset(el, PROBE) - PROBE * charW) < 1e-6;
    };
    if (exact(0)) return { spacing: 0, charW, natural: charW };
    // The shaper's advance is within a few of its units of the estimate; of the spacings that do
    // not overshoot the whole advance, the largest is the exact one.
    const shaped = Math.round(est * SHAPER_UNIT);
    for (let d = -2; d <= 2; d++) {
      const spacing = charW - (shaped + d) / SHAPER_UNIT;
      if (exact(spacing)) return { spacing, charW, natural: est };
    }
    return null;
  } finally {
    el.style.removeProperty("--ed-ls");
    el.textContent = "";
  }
}

/**
 * `h` is the line height: the width is measured again after each change of it, once the font size
 * that comes with it is in force (the owner sets both in its own effects). `room` is a wrapped
 * row's width in columns (a fraction: the browser wraps at the exact width) and the tab size; with
 * `wrap` off or no room yet, `metrics` is 0. `longest` is the text's longest line in code units:
 * the fitted spacing is given only where that line would otherwise be drawn visibly off the caret,
 * since a text area with a letter spacing makes the engine lay out its whole text again at every key
 * (on Qt a key then costs nearly twice as much).
 */
export function useCellMetrics(h: number, wrap: boolean, room: { width: number; tab: number }, longest: number) {
  const cellsRef = useRef<HTMLDivElement>(null);
  // The advance of a character with the letter spacing fitted to it (see fitAdvance) and without, in px.
  const [advance, setAdvance] = useState({ fitted: 0, spacing: 0, natural: 0 });
  const fit = advance.spacing !== 0 && longest * Math.abs(advance.fitted - advance.natural) > MAX_DRIFT;
  const charW = fit ? advance.fitted : advance.natural;
  const spacing = fit ? advance.spacing : 0;
  // Drawn widths of the clusters outside ASCII met so far, in columns, for the current font and spacing.
  const cells = useRef(new Map<string, number>());
  const measuredAt = useRef(0);
  const unmeasured = useRef(new Set<string>());
  const [cellsSeen, setCellsSeen] = useState(0);

  const metrics = useMemo((): RowMetrics | 0 => {
    if (!wrap || room.width <= 0) return 0;
    const known = cells.current;
    // Widths measured at another advance (another font size, or with the spacing given or taken away).
    if (measuredAt.current !== charW) {
      known.clear();
      measuredAt.current = charW;
    }
    return {
      width: Math.max(MIN_WRAP, room.width),
      tab: room.tab,
      cell: (cl) => {
        const v = known.get(cl);
        if (v !== undefined) return v;
        unmeasured.current.add(cl);
        return guessCell(cl);
      },
    };
    // Keyed by the room's values, not its object: React re-runs queued state updaters from an older
    // state while a lower-priority update waits, and a fresh object each time would make a new model,
    // whose effect schedules the next render, without end. cellsSeen: new measured widths.
  }, [wrap, room.width, room.tab, cellsSeen, charW]); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => {
    const measure = () => {
      const el = cellsRef.current;
      if (!el) return;
      let next = fitAdvance(el);
      if (!next) {
        el.textContent = "0".repeat(200);
        el.style.setProperty("--ed-ls", "0px");
        const width = el.getBoundingClientRect().width / 200;
        next = { charW: width, spacing: 0, natural: width };
        el.style.removeProperty("--ed-ls");
        el.textContent = "";
      }
      const { charW: fitted, spacing: ls, natural } = next;
      setAdvance((cur) => {
        if (fitted <= 0 || (fitted === cur.fitted && ls === cur.spacing && natural === cur.natural)) return cur;
        return { fitted, spacing: ls, natural };
      });
    };
    measure();
    const id = requestAnimationFrame(measure);
    return () => cancelAnimationFrame(id);
  }, [h]);

  // Clusters the model met without a measured width are measured once, all in one layout, and
  // the rows are counted again with them.
  useLayoutEffect(() => {
    const el = cellsRef.current;
    if (!el || !charW || unmeasured.current.size === 0) return;
    const todo = [...unmeasured.current];
    unmeasured.current.clear();
    const spans = todo.map((cl) => {
      const sp = document.createElement("span");
      sp.textContent = cl.repeat(4);
      el.appendChild(sp);
      return sp;
    });
    let changed = false;
    todo.forEach((cl, i) => {
      const v = spans[i].getBoundingClientRect().width / 4 / charW;
      if (cells.current.get(cl) !== v) changed = true;
      cells.current.set(cl, v);
    });
    el.textContent = "";
    if (changed) setCellsSeen((k) => k + 1);
  });

  return { cellsRef, charW, spacing, metrics };
}
