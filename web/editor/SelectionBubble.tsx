/**
 * The selection bubble: the assist actions over a selection of one cursor, shown once the pointer
 * is let go and hidden while a panel, the find bar or extra cursors take over.
 */
import { useCallback, useEffect, useState } from "react";
import type React from "react";
import { withKeys } from "./chords";
import { useLatest } from "./latest";
import { bubblePosition, type AreaGeometry } from "./pointer-geometry";
import { rowColAt, type RowMetrics } from "./rows";

/** A button's action, and the label of the keys that run the same command from anywhere, if any. */
export interface KeyedAction {
  run: () => void;
  keys?: string;
}

export interface AssistActions {
  explain: KeyedAction;
  fix: KeyedAction;
  edit: KeyedAction;
}

export interface Point {
  x: number;
  y: number;
}

/** What the bubble reads of the editor, as of its latest render. */
export interface BubbleInputs {
  props: { assistActions?: AssistActions; bubbleSuppressed?: boolean };
  text: string;
  starts: number[];
  prefix: number[] | null;
  C: RowMetrics | 0;
  multi: boolean;
}

export function useSelectionBubble(
  taRef: React.RefObject<HTMLTextAreaElement>,
  live: { readonly current: BubbleInputs },
  geometry: () => AreaGeometry | null,
  pointerDown: { readonly current: boolean },
  suppressed: boolean | undefined,
  multi: boolean,
) {
  const [at, setAt] = useState<Point | null>(null);
  const shown = useLatest(at);

  const update = useCallback(() => {
    const ta = taRef.current;
    const { props: p, text: t, starts: ls, prefix: pf, C: cols, multi: m } = live.current;
    if (!ta || !p.assistActions || p.bubbleSuppressed || m || pointerDown.current || ta.selectionStart === ta.selectionEnd) {
      setAt(null);
      return;
    }
    const g = geometry()!;
    setAt(bubblePosition(rowColAt(t, ls, pf, cols, ta.selectionStart), g));
  }, [taRef, live, geometry, pointerDown]);

  const hide = useCallback(() => setAt(null), []);

  /** A shown bubble moves with the scrolled text. */
  const followScroll = useCallback(() => {
    if (shown.current) update();
  }, [update]);

  useEffect(() => {
    if (suppressed) setAt(null);
  }, [suppressed]);

  useEffect(() => {
    if (multi) setAt(null);
  }, [multi]);

  return { at, update, hide, followScroll };
}

export function SelectionBubble({ at, actions }: { at: Point; actions: AssistActions }) {
  return (
    <div className="sel-bubble" style={{ left: at.x, top: at.y }}>
      <BubbleButton label="Explain" action={actions.explain} />
      <BubbleButton label="Fix" action={actions.fix} />
      <BubbleButton label="Edit" action={actions.edit} />
    </div>
  );
}

/** Its press is prevented so that the text area keeps the focus and the selection. */
function BubbleButton({ label, action }: { label: string; action: KeyedAction }) {
  return (
    <button
      type="button"
      title={withKeys(label, action.keys)}
      onPointerDown={(e) => e.preventDefault()}
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => action.run()}
    >
      {label}
    </button>
  );
}
