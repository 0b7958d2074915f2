/**
 * The drawn widths of the editor's characters in its font: the width of an ASCII character, and
 * the width in columns of each cluster outside ASCII that the rows met, measured in a hidden
 * element of the editor's font (the one `cellsRef` is put on).
 */
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { guessCell, MIN_WRAP, type RowMetrics } from "./rows";

/** The character width assumed until one is measured. */
export const UNMEASURED_CHAR_W = 8;

/**
 * `h` is the line height: the width is measured again after each change of it, once the font size
 * that comes with it is in force (the owner sets both in its own effects). `room` is a wrapped
 * row's width in columns (a fraction: the browser wraps at the exact width) and the tab size; with
 * `wrap` off or no room yet, `metrics` is 0.
 */
export function useCellMetrics(h: number, wrap: boolean, room: { width: number; tab: number }) {
  const cellsRef = useRef<HTMLDivElement>(null);
  const [charW, setCharW] = useState(0);
  // Drawn widths of the clusters outside ASCII met so far, in columns, for the current font.
  const cells = useRef(new Map<string, number>());
  const unmeasured = useRef(new Set<string>());
  const [cellsSeen, setCellsSeen] = useState(0);

  const metrics = useMemo((): RowMetrics | 0 => {
    if (!wrap || room.width <= 0) return 0;
    const known = cells.current;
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
  }, [wrap, room.width, room.tab, cellsSeen]); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => {
    const measure = () => {
      const el = cellsRef.current;
      if (!el) return;
      el.textContent = "0".repeat(200);
      const width = el.getBoundingClientRect().width / 200;
      el.textContent = "";
      setCharW((cur) => {
        if (width <= 0 || width === cur) return cur;
        cells.current.clear();
        return width;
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

  return { cellsRef, charW, metrics };
}
