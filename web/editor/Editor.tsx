/**
 * The editor view: a transparent text area over four drawing layers and a gutter. It is a
 * controlled view: every change goes back to the owner through callbacks.
 */
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import type React from "react";
import { useLatest } from "./latest";
import { HighlightLine, LineNumber, Spacer, SquiggleLine } from "./layers";
import type { AreaGeometry } from "./pointer-geometry";
import { clipsKey, lineClips, rowStartsOf, textRanges as textRangesOf } from "./long-lines";
import {
  buildRowPrefix,
  computeLineStarts,
  computeRenderWindow,
  followScroll,
  INITIAL_ROW_WINDOW,
  lineText,
  longestLine,
  viewportOf,
  type RowWindow,
} from "./rows";
import { clipPieces, cursorPieces, diagnosticsByLine, matchPieces, windowPieces, type Piece } from "./segments";
import { SelectionBubble, useSelectionBubble, type AssistActions } from "./SelectionBubble";
import type { CursorRange, Diagnostic, FindMatch, HighlightResult, SelectionInfo } from "./types";
import { UNMEASURED_CHAR_W, useCellMetrics } from "./useCellMetrics";
import { usePointerDrag } from "./usePointerDrag";
import { placeSelection, useRevealRequests, type LineRequest, type SelectionRequest } from "./useRevealRequests";
import "./editor.css";

export type { LineRequest, SelectionRequest };

export interface ViewportReport {
  first: number;
  visible: number;
}

export interface EditorProps {
  /** The shown document; a new one starts with the caret at offset 0. */
  docId?: number;
  text: string;
  plan: HighlightResult;
  onChange: (text: string, caret: number) => void;
  reveal?: LineRequest;
  selPos?: SelectionRequest;
  diagnostics?: Diagnostic[];
  matches?: FindMatch[];
  activeMatch?: number;
  onSelectionChange?: (s: SelectionInfo) => void;
  cursors?: CursorRange[];
  onKeyDown?: (e: React.KeyboardEvent<HTMLTextAreaElement>) => void;
  onAltClick?: (offset: number, previousCaret: number) => void;
  onCollapse?: () => void;
  /** A paste in multi-cursor mode, with the clipboard's text; true when it was taken in place of the text area's own. */
  onMultiPaste?: (clip: string) => boolean;
  /**
   * The value the text area made by typing at its own caret in multi-cursor mode (WebKitGTK types
   * a character outside the Basic Multilingual Plane through its input method, past the key
   * handler); true when the edit was made at every cursor in place of the text area's own.
   */
  onMultiInput?: (value: string) => boolean;
  onViewport?: (v: ViewportReport) => void;
  scrollLine?: LineRequest;
  assistActions?: AssistActions;
  bubbleSuppressed?: boolean;
  lineH?: number;
  onTextDrag?: (start: number, end: number, drop: number, copy: boolean) => void;
  wrap?: boolean;
}

/** Edits the text area makes as it types, through the key or the input method: not a cut, a drop or a deletion. */
const TYPED_INPUT = new Set(["insertText", "insertFromComposition", "deleteCompositionText"]);

function renderPieces(pieces: Piece[], markCls: (cls: string) => boolean) {
  return pieces.map((p, i) => {
    if (!p.cls) return <span key={i}>{p.text}</span>;
    if (markCls(p.cls))
      return (
        <mark key={i} className={p.cls}>
          {p.text}
        </mark>
      );
    return <span key={i} className={p.cls} />;
  });
}

export function Editor(props: EditorProps) {
  const { text, plan, wrap = false, cursors, matches, activeMatch = 0 } = props;
  const h = props.lineH ?? 21;
  const multi = !!cursors && cursors.length > 0;

  const taRef = useRef<HTMLTextAreaElement>(null);
  const probeRef = useRef<HTMLDivElement>(null);
  const gutterInnerRef = useRef<HTMLDivElement>(null);
  const layerRefs = useRef<(HTMLSpanElement | null)[]>([]);
  const layerBoxRefs = useRef<(HTMLPreElement | null)[]>([]);

  // The room of a row in columns (a fraction: the browser wraps at the exact width) and the tab size.
  const [wrapRoom, setWrapRoom] = useState({ width: 0, tab: 4 });
  const starts = useMemo(() => computeLineStarts(text), [text]);
  const longest = useMemo(() => longestLine(starts), [starts]);
  const { cellsRef, charW, spacing, metrics: C } = useCellMetrics(h, wrap, wrapRoom, longest);
  const [rowWindow, setRowWindow] = useState<RowWindow>(INITIAL_ROW_WINDOW);
  // Where the drawn columns of an over-long unwrapped line are centred: the text area's scrollLeft
  // and width when they were last taken.
  const [colView, setColView] = useState({ left: 0, width: 0 });
  // A press on the text area is held: the selection bubble waits for its release.
  const pointerDown = useRef(false);
  const lastViewport = useRef<ViewportReport | null>(null);

  const w = charW || UNMEASURED_CHAR_W;
  const n = starts.length - 1;
  const prefix = useMemo(() => (C ? buildRowPrefix(text, starts, C) : null), [text, starts, C]);
  const diagLines = useMemo(() => diagnosticsByLine(props.diagnostics), [props.diagnostics]);
  const win = useMemo(() => computeRenderWindow(n, prefix, rowWindow, h), [n, prefix, rowWindow, h]);

  // Everything the event handlers and effects read, as of the latest render.
  const live = useLatest({ props, text, starts, prefix, C, h, w, n, multi });

  const geometry = useCallback((): AreaGeometry | null => {
    const ta = taRef.current;
    if (!ta) return null;
    const cs = getComputedStyle(ta);
    return {
      charW: live.current.w,
      lineH: live.current.h,
      padLeft: parseFloat(cs.paddingLeft) || 0,
      padTop: parseFloat(cs.paddingTop) || 0,
      scrollLeft: ta.scrollLeft,
      scrollTop: ta.scrollTop,
      clientWidth: ta.clientWidth,
    };
  }, []);

  // The layers move their content by the text area's scroll offsets; a copied scrollTop
  // cannot follow past the layer's own scroll range.
  const applyOffsets = useCallback(() => {
    const ta = taRef.current;
    if (!ta) return;
    const t = `translate(${-ta.scrollLeft}px, ${-ta.scrollTop}px)`;
    for (const el of layerRefs.current) if (el) el.style.transform = t;
    if (gutterInnerRef.current) gutterInnerRef.current.style.transform = `translateY(${-ta.scrollTop}px)`;
  }, []);

  const reportViewport = useCallback((row: number, rows: number) => {
    const { prefix: pf, n: lines, props: p } = live.current;
    const v = viewportOf(row, rows, pf, lines);
    const last = lastViewport.current;
    if (last && last.first === v.first && last.visible === v.visible) return;
    lastViewport.current = v;
    p.onViewport?.(v);
  }, []);

  const bubble = useSelectionBubble(taRef, live, geometry, pointerDown, props.bubbleSuppressed, multi);
  const { update: updateBubble, followScroll: bubbleFollowScroll } = bubble;

  // React's onSelect misses selections set from code, so the requests report theirs here too.
  const reportSelection = useCallback(() => {
    const ta = taRef.current;
    if (!ta) return;
    const start = ta.selectionStart;
    const end = ta.selectionEnd;
    live.current.props.onSelectionChange?.({ text: start === end ? "" : ta.value.slice(start, end), start, end });
    if (!pointerDown.current) updateBubble();
  }, [updateBubble]);

  const syncScroll = useCallback(() => {
    const ta = taRef.current;
    if (!ta) return;
    applyOffsets();
    const hh = live.current.h;
    const row = Math.floor(ta.scrollTop / hh);
    const rows = Math.ceil(ta.clientHeight / hh);
    setRowWindow((cur) => followScroll(cur, row, rows));
    const left = ta.scrollLeft;
    const width = ta.clientWidth;
    setColView((cur) => (Math.abs(cur.left - left) * 2 > width || cur.width !== width ? { left, width } : cur));
    reportViewport(row, rows);
    bubbleFollowScroll();
  }, [applyOffsets, reportViewport, bubbleFollowScroll]);

  // Wrap columns follow the text area's size for the whole life of the view.
  useLayoutEffect(() => {
    const ta = taRef.current;
    if (!ta) return;
    const update = () => {
      // The layers wrap at the text area's inner width, whatever scroll bar the engine draws
      // beside its text (WebKitGTK keeps room for one in the text area only).
      if (ta.clientWidth > 0) {
        const width = `${ta.clientWidth}px`;
        for (const el of layerBoxRefs.current) if (el && el.style.width !== width) el.style.width = width;
      }
      if (wrap) {
        // The probe is a block in a layer, as wide as the text the layers and the text area wrap.
        const inner = probeRef.current?.getBoundingClientRect().width ?? 0;
        const tab = parseInt(getComputedStyle(ta).tabSize, 10) || 4;
        const width = inner / (charW || UNMEASURED_CHAR_W);
        setWrapRoom((cur) => (cur.width === width && cur.tab === tab ? cur : { width, tab }));
      } else setWrapRoom((cur) => (cur.width === 0 ? cur : { width: 0, tab: 4 }));
      const hh = live.current.h;
      setRowWindow((cur) => followScroll(cur, Math.floor(ta.scrollTop / hh), Math.ceil(ta.clientHeight / hh)));
    };
    update();
    if (typeof ResizeObserver === "undefined") return;
    const ro = new ResizeObserver(update);
    ro.observe(ta);
    return () => ro.disconnect();
  }, [wrap, h, charW]);

  // The text area's value is set here rather than through React: React also rewrites a
  // textarea's default value (its whole child text) on every render, which is slow on large texts.
  // Setting it moves the browser's selection without a select event, so after every change of the
  // text or the document the owner hears the text area's selection as it now stands.
  const shownDoc = useRef<number | undefined>(undefined);
  const { docId } = props;
  useLayoutEffect(() => {
    const ta = taRef.current;
    if (!ta) return;
    if (ta.value !== text) ta.value = text;
    if (shownDoc.current !== docId) {
      shownDoc.current = docId;
      placeSelection(ta, 0, 0);
    }
    reportSelection();
  }, [text, docId, reportSelection]);

  // A redrawn window must never stand out of step with the text area.
  useLayoutEffect(applyOffsets, [win, applyOffsets, multi, matches]);

  // A new number of lines (and the first show) reports the viewport and resets the row window.
  useLayoutEffect(() => {
    const ta = taRef.current;
    if (!ta) return;
    const row = Math.floor(ta.scrollTop / h);
    const rows = Math.ceil(ta.clientHeight / h);
    setRowWindow((cur) => (cur.first === row && cur.count === rows ? cur : { first: row, count: rows }));
    lastViewport.current = null;
    reportViewport(row, rows);
  }, [n, h, C, reportViewport]);

  useRevealRequests(
    taRef,
    live,
    { reveal: props.reveal, selPos: props.selPos, scrollLine: props.scrollLine, matches, activeMatch },
    reportSelection,
    syncScroll,
  );

  const pointer = usePointerDrag({
    taRef,
    live,
    geometry,
    pointerDown,
    callbacks: props,
    multi,
    reportSelection,
    bubble,
  });

  const setLayerRef = (i: number) => (el: HTMLSpanElement | null) => {
    layerRefs.current[i] = el;
  };
  const setLayerBoxRef = (i: number) => (el: HTMLPreElement | null) => {
    layerBoxRefs.current[i] = el;
  };

  const drawn: number[] = [];
  for (let i = win.firstLine; i <= win.lastLine; i++) drawn.push(i);
  const rows = plan && Array.isArray(plan.rows) ? plan.rows : [];
  const hasDiags = !!props.diagnostics && props.diagnostics.length > 0;

  // An over-long line is drawn in pieces only around what can be seen of it.
  const rowStarts = useMemo(() => (C ? rowStartsOf(C) : null), [C]);
  const view = { rows: rowWindow, left: colView.left, width: colView.width, charW: w };
  const clips = lineClips(text, starts, win.firstLine, win.lastLine, view, prefix && rowStarts ? { prefix, rowStarts } : null);
  const clipKey = clipsKey(clips);
  const textRanges = useMemo(
    () => textRangesOf(starts, win.firstLine, win.lastLine, clips),
    [clipKey, starts, win], // eslint-disable-line react-hooks/exhaustive-deps
  );
  // The layers that mark the whole text draw only the drawn lines' part of it, below the same spacer
  // as the colour layer: a key then lays out a window of lines, not the whole text.
  const drawnFrom = starts[win.firstLine];
  const drawnTo = Math.min(starts[win.lastLine + 1], text.length);
  const drawnText = (pieces: Piece[]) => windowPieces(textRanges ? clipPieces(pieces, textRanges) : pieces, drawnFrom, drawnTo);

  const matchLayer = useMemo(
    () => (matches && matches.length > 0 ? renderPieces(drawnText(matchPieces(text, matches, activeMatch)), () => true) : null),
    [matches, activeMatch, text, textRanges, drawnFrom, drawnTo], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const cursorLayer = useMemo(
    () => (cursors && cursors.length > 0 ? renderPieces(drawnText(cursorPieces(text, cursors)), (c) => c === "mc-sel") : null),
    [cursors, text, textRanges, drawnFrom, drawnTo], // eslint-disable-line react-hooks/exhaustive-deps
  );

  return (
    <div className="ed-row">
      <div className="ed-gutter">
        <div className="ed-gutter-inner" ref={gutterInnerRef}>
          {win.topPx > 0 && <div style={{ height: win.topPx }} />}
          {drawn.map((i) => (
            <LineNumber
              key={i}
              num={i + 1}
              err={diagLines.has(i)}
              height={prefix ? (prefix[i + 1] - prefix[i]) * h : undefined}
            />
          ))}
          {win.botPx > 0 && <div style={{ height: win.botPx }} />}
        </div>
      </div>
      <div className={wrap ? "ed-main wrap" : "ed-main"} style={{ "--ed-ls": `${spacing}px` } as React.CSSProperties}>
        <pre className="ed-text ed-match" aria-hidden="true" ref={setLayerBoxRef(0)}>
          <span className="ed-lc" ref={setLayerRef(0)}>
            {matchLayer && <Spacer height={win.topPx} />}
            {matchLayer}
            {"\n"}
          </span>
        </pre>
        <pre className="ed-text ed-cursors" aria-hidden="true" ref={setLayerBoxRef(1)}>
          <span className="ed-lc" ref={setLayerRef(1)}>
            {cursorLayer && <Spacer height={win.topPx} />}
            {cursorLayer}
            {"\n"}
          </span>
        </pre>
        <pre className="ed-text ed-diag" aria-hidden="true" ref={setLayerBoxRef(2)}>
          <span className="ed-lc" ref={setLayerRef(2)}>
            {hasDiags && <Spacer height={win.topPx} />}
            {hasDiags &&
              drawn.map((i) => <SquiggleLine key={i} text={lineText(text, starts, i)} ranges={diagLines.get(i)} clip={clips.get(i)} />)}
          </span>
        </pre>
        <pre className="ed-text ed-hl" aria-hidden="true" ref={setLayerBoxRef(3)}>
          <div className="ed-probe" ref={probeRef} />
          <span className="ed-lc" ref={setLayerRef(3)}>
            <Spacer height={win.topPx} />
            {drawn.map((i) => (
              <HighlightLine key={i} text={lineText(text, starts, i)} row={rows[i]} clip={clips.get(i)} />
            ))}
          </span>
        </pre>
        <textarea
          ref={taRef}
          className={multi ? "ed-text ed-ta multi" : "ed-text ed-ta"}
          spellCheck={false}
          autoCapitalize="off"
          autoCorrect="off"
          autoComplete="off"
          wrap={wrap ? "soft" : "off"}
          onChange={(e) => {
            if (multi && TYPED_INPUT.has((e.nativeEvent as InputEvent).inputType) && props.onMultiInput?.(e.target.value)) return;
            props.onChange(e.target.value, e.target.selectionStart);
          }}
          onKeyDown={props.onKeyDown}
          onPaste={(e) => {
            if (multi && props.onMultiPaste?.(e.clipboardData.getData("text/plain"))) e.preventDefault();
          }}
          onScroll={syncScroll}
          onSelect={reportSelection}
          {...pointer.handlers}
        />
        <span className="ed-text ed-measure" aria-hidden="true">
          0000000000
        </span>
        <div className="ed-text ed-measure ed-cells" ref={cellsRef} aria-hidden="true" />
        {pointer.dropCaret && (
          <div className="drop-caret" style={{ left: pointer.dropCaret.x, top: pointer.dropCaret.y, height: h }} />
        )}
        {bubble.at && props.assistActions && !props.bubbleSuppressed && (
          <SelectionBubble at={bubble.at} actions={props.assistActions} />
        )}
      </div>
    </div>
  );
}
