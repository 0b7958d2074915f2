/**
 * The editor view: a transparent text area over four drawing layers and a gutter. It is a
 * controlled view: every change goes back to the owner through callbacks.
 */
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type React from "react";
import { useLatest } from "./latest";
import { HighlightLine, LineNumber, Spacer, SquiggleLine } from "./layers";
import type { AreaGeometry } from "./pointer-geometry";
import {
  buildRowPrefix,
  computeLineStarts,
  computeRenderWindow,
  followScroll,
  INITIAL_ROW_WINDOW,
  guessCell,
  lineText,
  lineToFirstRow,
  LONG_LINE,
  LONG_LINE_MARGIN,
  MIN_WRAP,
  offsetAtColumn,
  OVERSCAN,
  rowColAt,
  viewportOf,
  wrapRowStarts,
  type RowMetrics,
  type RowWindow,
} from "./rows";
import { clipPieces, cursorPieces, diagnosticsByLine, matchPieces, windowPieces, type Piece } from "./segments";
import { SelectionBubble, useSelectionBubble } from "./SelectionBubble";
import type { AssistActions, CursorRange, Diagnostic, FindMatch, HighlightResult, SelectionInfo } from "./types";
import { usePointerDrag } from "./usePointerDrag";
import "./editor.css";

export interface LineRequest {
  line: number;
  n: number;
}

export interface SelectionRequest {
  start: number;
  end: number;
  n: number;
}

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
  onViewport?: (v: ViewportReport) => void;
  scrollLine?: LineRequest;
  assistActions?: AssistActions;
  bubbleSuppressed?: boolean;
  lineH?: number;
  onTextDrag?: (start: number, end: number, drop: number, copy: boolean) => void;
  wrap?: boolean;
}

const UNMEASURED_CHAR_W = 8;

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
  const measureRef = useRef<HTMLSpanElement>(null);
  const cellsRef = useRef<HTMLDivElement>(null);
  const probeRef = useRef<HTMLDivElement>(null);
  const gutterInnerRef = useRef<HTMLDivElement>(null);
  const layerRefs = useRef<(HTMLSpanElement | null)[]>([]);
  const layerBoxRefs = useRef<(HTMLPreElement | null)[]>([]);

  const [charW, setCharW] = useState(0);
  // The room of a row in columns (a fraction: the browser wraps at the exact width) and the tab size.
  const [wrapRoom, setWrapRoom] = useState({ width: 0, tab: 4 });
  // Drawn widths of the clusters outside ASCII met so far, in columns, for the current font.
  const cells = useRef(new Map<string, number>());
  const unmeasured = useRef(new Set<string>());
  const [cellsSeen, setCellsSeen] = useState(0);
  const [rowWindow, setRowWindow] = useState<RowWindow>(INITIAL_ROW_WINDOW);
  // Where the drawn columns of an over-long unwrapped line are centred: the text area's scrollLeft
  // and width when they were last taken.
  const [colView, setColView] = useState({ left: 0, width: 0 });
  // A press on the text area is held: the selection bubble waits for its release.
  const pointerDown = useRef(false);
  const lastViewport = useRef<ViewportReport | null>(null);

  const w = charW || UNMEASURED_CHAR_W;
  const C = useMemo((): RowMetrics | 0 => {
    if (!wrap || wrapRoom.width <= 0) return 0;
    const known = cells.current;
    return {
      width: Math.max(MIN_WRAP, wrapRoom.width),
      tab: wrapRoom.tab,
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
  }, [wrap, wrapRoom.width, wrapRoom.tab, cellsSeen]); // eslint-disable-line react-hooks/exhaustive-deps
  const starts = useMemo(() => computeLineStarts(text), [text]);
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

  const scrollOffsetIntoView = useCallback(
    (o: number) => {
      const ta = taRef.current;
      if (!ta) return;
      const { text: t, starts: ls, prefix: pf, C: cols, h: hh } = live.current;
      const y = rowColAt(t, ls, pf, cols, o).row * hh;
      if (y < ta.scrollTop || y > ta.scrollTop + ta.clientHeight - hh) ta.scrollTop = Math.max(0, y - ta.clientHeight / 2);
      syncScroll();
    },
    [syncScroll],
  );

  // Character width: measured at first show and after each change of the line height, once
  // the font size that comes with it is in force (the owner sets both in its own effects).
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
      ta.setSelectionRange(0, 0);
    }
    reportSelection();
  }, [text, docId, reportSelection]);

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

  // Requests: acted on once per new n, and once at first show.
  const done = useRef<{ reveal?: number; sel?: number; scroll?: number }>({});
  useEffect(() => {
    const r = props.reveal ?? { line: 0, n: 0 };
    const ta = taRef.current;
    if (!ta || done.current.reveal === r.n) return;
    done.current.reveal = r.n;
    const ls = live.current.starts;
    const line = Math.max(0, Math.min(r.line, ls.length - 1));
    const o = Math.min(ls[line], live.current.text.length);
    ta.focus();
    ta.setSelectionRange(o, o);
    reportSelection();
    scrollOffsetIntoView(o);
  }, [props.reveal, scrollOffsetIntoView, reportSelection]);

  useEffect(() => {
    const r = props.selPos ?? { start: 0, end: 0, n: 0 };
    const ta = taRef.current;
    if (!ta || done.current.sel === r.n) return;
    done.current.sel = r.n;
    ta.focus();
    ta.setSelectionRange(r.start, r.end);
    reportSelection();
    scrollOffsetIntoView(r.end);
  }, [props.selPos, scrollOffsetIntoView, reportSelection]);

  useEffect(() => {
    const r = props.scrollLine ?? { line: 0, n: 0 };
    const ta = taRef.current;
    if (!ta || done.current.scroll === r.n) return;
    done.current.scroll = r.n;
    const { prefix: pf, n: lines, h: hh } = live.current;
    ta.scrollTop = Math.max(0, lineToFirstRow(r.line, pf, lines) * hh);
    syncScroll();
  }, [props.scrollLine, syncScroll]);

  useEffect(() => {
    const m = matches?.[activeMatch];
    if (m) scrollOffsetIntoView(m.start);
  }, [matches, activeMatch, scrollOffsetIntoView]);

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

  // An over-long line is drawn in pieces only around what can be seen of it: the rows of the row
  // window when wrapping, a few widths of the view either side when not. The rest of its text is
  // drawn plain, so that it still takes its place.
  const longStarts = useRef<{ text: string; C: RowMetrics | 0; starts: number[] } | null>(null);
  const clipOf = (i: number): readonly [number, number] | null => {
    const len = starts[i + 1] - 1 - starts[i];
    if (len <= LONG_LINE) return null;
    const line = lineText(text, starts, i);
    let from: number;
    let to: number;
    if (C && prefix) {
      let rs = longStarts.current;
      if (!rs || rs.text !== line || rs.C !== C) rs = longStarts.current = { text: line, C, starts: wrapRowStarts(line, C) };
      const lo = Math.max(0, rowWindow.first - OVERSCAN - prefix[i]);
      const hi = Math.max(0, rowWindow.first + rowWindow.count + OVERSCAN - prefix[i]);
      from = rs.starts[Math.min(lo, rs.starts.length - 1)];
      to = hi + 1 < rs.starts.length ? rs.starts[hi + 1] : len;
    } else {
      const m = { tab: 4, cell: guessCell };
      const view = colView.width || 1200;
      from = offsetAtColumn(line, Math.max(0, (colView.left - 2 * view) / w), m);
      to = offsetAtColumn(line, (colView.left + 3 * view) / w, m);
    }
    return [Math.max(0, from - LONG_LINE_MARGIN), Math.min(len, to + LONG_LINE_MARGIN)];
  };
  const clips = new Map<number, readonly [number, number]>();
  for (const i of drawn) {
    const c = clipOf(i);
    if (c) clips.set(i, c);
  }
  // The same windows over the whole text, for the layers that draw all of it: the drawn lines whole,
  // an over-long one only in its window. Ranges that touch are one, as the pieces are kept by the
  // first range that does not end before them.
  const clipKey = [...clips].map(([i, [a, b]]) => `${i}:${a}-${b}`).join(",");
  const textRanges = useMemo((): [number, number][] | null => {
    if (clips.size === 0) return null;
    const out: [number, number][] = [];
    const keep = (a: number, b: number) => {
      const last = out[out.length - 1];
      if (last && last[1] >= a) last[1] = Math.max(last[1], b);
      else out.push([a, b]);
    };
    let from = starts[win.firstLine];
    for (const i of drawn) {
      const c = clips.get(i);
      if (!c) continue;
      if (starts[i] > from) keep(from, starts[i]);
      keep(starts[i] + c[0], starts[i] + c[1]);
      from = starts[i + 1] - 1;
    }
    keep(from, starts[win.lastLine + 1] - 1);
    return out;
  }, [clipKey, starts, win]); // eslint-disable-line react-hooks/exhaustive-deps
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
      <div className={wrap ? "ed-main wrap" : "ed-main"}>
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
          onChange={(e) => props.onChange(e.target.value, e.target.selectionStart)}
          onKeyDown={props.onKeyDown}
          onPaste={(e) => {
            if (multi && props.onMultiPaste?.(e.clipboardData.getData("text/plain"))) e.preventDefault();
          }}
          onScroll={syncScroll}
          onSelect={reportSelection}
          {...pointer.handlers}
        />
        <span className="ed-text ed-measure" ref={measureRef} aria-hidden="true">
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
