/** Dragging the side dock's edge. */

export const DOCK_MIN_W = 140;
export const DOCK_MAX_W = 560;

/** The width after a drag from x0 to x that started at width w0; fractions are kept. */
export function dragDockWidth(w0: number, x0: number, x: number): number {
  return Math.min(DOCK_MAX_W, Math.max(DOCK_MIN_W, w0 + x - x0));
}

/**
 * Follows the mouse from a press on the resizer until the button is released anywhere in the
 * window, handing each new width to setWidth.
 */
export function startDockResize(e: { preventDefault(): void; clientX: number }, w0: number, setWidth: (w: number) => void) {
  e.preventDefault();
  const x0 = e.clientX;
  document.body.style.cursor = "col-resize";
  const move = (m: MouseEvent) => setWidth(dragDockWidth(w0, x0, m.clientX));
  const up = () => {
    window.removeEventListener("mousemove", move);
    window.removeEventListener("mouseup", up);
    document.body.style.cursor = "";
  };
  window.addEventListener("mousemove", move);
  window.addEventListener("mouseup", up);
}
