/**
 * The pointer on the text area: a press inside the selection drags its text (Alt at the drop
 * copies it, Escape cancels), an Alt-click adds a cursor, a plain click drops the extra cursors.
 */
import { useCallback, useRef, useState } from "react";
import type React from "react";
import { caretIn } from "./chars";
import { movedPastThreshold, offsetToPointIn, pointToOffsetIn, type AreaGeometry } from "./pointer-geometry";
import type { Point } from "./SelectionBubble";
import { placeSelection } from "./useRevealRequests";

interface DragRecord {
  start: number;
  end: number;
  moved: boolean;
  pressX: number;
  pressY: number;
  cancelled: boolean;
}

export interface PointerCallbacks {
  onAltClick?: (offset: number, previousCaret: number) => void;
  onCollapse?: () => void;
  onTextDrag?: (start: number, end: number, drop: number, copy: boolean) => void;
}

/** What the pointer reads of the editor, as of its latest render. */
export interface PointerInputs {
  props: PointerCallbacks;
  starts: number[];
}

export function usePointerDrag(opts: {
  taRef: React.RefObject<HTMLTextAreaElement>;
  live: { readonly current: PointerInputs };
  geometry: () => AreaGeometry | null;
  /** Set while a press that is not a drag is held. */
  pointerDown: { current: boolean };
  callbacks: PointerCallbacks;
  multi: boolean;
  reportSelection: () => void;
  bubble: { hide: () => void; update: () => void };
}) {
  const { taRef, live, geometry, pointerDown, callbacks, multi, reportSelection, bubble } = opts;
  const [dropCaret, setDropCaret] = useState<Point | null>(null);
  const dragRef = useRef<DragRecord | null>(null);
  const altAnchor = useRef(0);

  const pointToOffset = useCallback(
    (x: number, y: number) => {
      const ta = taRef.current;
      const g = geometry();
      if (!ta || !g) return 0;
      const rect = ta.getBoundingClientRect();
      // A point on a character outside the Basic Multilingual Plane is a place beside it, never between its halves.
      return caretIn(ta.value, pointToOffsetIn(live.current.starts, x - rect.left, y - rect.top, g));
    },
    [taRef, live, geometry],
  );

  const offsetToPoint = useCallback(
    (o: number): Point => {
      const g = geometry();
      return g ? offsetToPointIn(live.current.starts, o, g) : { x: 0, y: 0 };
    },
    [live, geometry],
  );

  const startDrag = (ta: HTMLTextAreaElement, s: number, e: number, pressX: number, pressY: number) => {
    const drag: DragRecord = { start: s, end: e, moved: false, pressX, pressY, cancelled: false };
    dragRef.current = drag;
    ta.focus();
    bubble.hide();
    const onMove = (ev: PointerEvent) => {
      if (drag.cancelled) return;
      if (!drag.moved && movedPastThreshold(ev.clientX - drag.pressX, ev.clientY - drag.pressY)) drag.moved = true;
      if (drag.moved) setDropCaret(offsetToPoint(pointToOffset(ev.clientX, ev.clientY)));
    };
    const onKey = (ev: KeyboardEvent) => {
      if (ev.key === "Escape") {
        drag.cancelled = true;
        setDropCaret(null);
      }
    };
    const onUp = (ev: PointerEvent) => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("keydown", onKey, true);
      dragRef.current = null;
      setDropCaret(null);
      if (drag.cancelled) return;
      const d = pointToOffset(ev.clientX, ev.clientY);
      if (drag.moved) live.current.props.onTextDrag?.(drag.start, drag.end, d, ev.altKey);
      else {
        placeSelection(ta, d, d);
        reportSelection();
      }
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("pointerup", onUp, { once: true });
  };

  const onPointerDown = (e: React.PointerEvent<HTMLTextAreaElement>) => {
    const ta = e.currentTarget;
    const s = ta.selectionStart;
    const end = ta.selectionEnd;
    if (!e.altKey && !e.shiftKey && e.button === 0 && !multi && end > s && callbacks.onTextDrag) {
      const o = pointToOffset(e.clientX, e.clientY);
      if (o >= s && o < end) {
        e.preventDefault();
        startDrag(ta, s, end, e.clientX, e.clientY);
        return;
      }
    }
    if (e.altKey) altAnchor.current = s;
    pointerDown.current = true;
    bubble.hide();
  };

  const onPointerUp = (e: React.PointerEvent<HTMLTextAreaElement>) => {
    if (dragRef.current) return;
    const ta = e.currentTarget;
    if (e.altKey && callbacks.onAltClick) callbacks.onAltClick(ta.selectionStart, altAnchor.current);
    else if (multi && callbacks.onCollapse) callbacks.onCollapse();
    pointerDown.current = false;
    bubble.update();
  };

  // The browser's own mouse press and text drag must not move a selection that we drag.
  const onMouseDown = (e: React.MouseEvent) => {
    if (dragRef.current) e.preventDefault();
  };
  const onDragStart = (e: React.DragEvent) => {
    if (dragRef.current) e.preventDefault();
  };

  return { dropCaret, handlers: { onPointerDown, onPointerUp, onMouseDown, onDragStart } };
}
