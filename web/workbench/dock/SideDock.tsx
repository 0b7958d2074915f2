/** The column between the rail and the editor: the folder tree or open tabs, or the outline. */
import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { apiListDir } from "../../platform/api";
import type { DirEntry } from "../../platform/replies";
import type { TabHead } from "../tab-heads";
import type { DockPanel } from "../useDock";
import { FileTreeRow, rowKey, useFileTree } from "./FileTreeRow";
import type { OutlineEntry, OutlineKind } from "./outline";

export interface SideDockProps {
  panel: DockPanel;
  tabs: readonly TabHead[];
  activeId: number;
  outline: OutlineEntry[];
  rootFolder: string | null;
  canFiles: boolean;
  onOpenFile(path: string): void;
  /** An entry of the tree that cannot be opened, and why. */
  onOpenRefused(why: string): void;
  onOpenFolder(): void;
  onSelectTab(id: number): void;
  onJump(line: number): void;
}

export const SideDock = memo(function SideDock(p: SideDockProps) {
  const { panel, rootFolder } = p;
  const [root, setRoot] = useState<DirEntry[]>([]);
  useEffect(() => {
    if (panel !== "files" || rootFolder === null) return;
    // A reply for a folder that is no longer the root, or for a panel since left, is dropped.
    let current = true;
    apiListDir(rootFolder).then(
      (list) => current && setRoot(list),
      () => current && setRoot([]),
    );
    return () => {
      current = false;
    };
  }, [panel, rootFolder]);

  return <div className="dock">{panel === "files" ? <FilesPanel {...p} root={root} /> : <OutlinePanel {...p} />}</div>;
});

function FilesPanel(props: SideDockProps & { root: DirEntry[] }) {
  const { tabs, activeId, rootFolder, canFiles, onOpenFile, onOpenRefused, onOpenFolder, onSelectTab, root } = props;
  const tree = useFileTree(root, onOpenFile, onOpenRefused);
  const body = useRef<HTMLDivElement>(null);
  const [view, onScroll] = useView(body);
  const { first, last } = inView(view, tree.rows.length);
  return (
    <>
      <div className="dock-head">
        Files
        {canFiles && (
          <button className="dock-btn" title="Open Folder" onClick={onOpenFolder}>
            Open Folder
          </button>
        )}
      </div>
      <div className="dock-body" ref={body} onScroll={onScroll}>
        {rootFolder !== null ? (
          <>
            {first > 0 && <div style={{ height: first * ROW_H }} />}
            {tree.rows.slice(first, last).map((r, i) => (
              <FileTreeRow key={rowKey(r.entry, first + i)} row={r} onClick={tree.click} />
            ))}
            {last < tree.rows.length && <div style={{ height: (tree.rows.length - last) * ROW_H }} />}
          </>
        ) : (
          <>
            <div className="dock-sub">Open tabs</div>
            {tabs.map((t) => (
              <div key={t.id} className={"trow" + (t.id === activeId ? " on" : "")} onClick={() => onSelectTab(t.id)}>
                <span className="tw" />
                <span className="dot" style={{ background: "var(--accent)" }} />
                <span className="trow-name">{t.name}</span>
                {t.dirty && <span className="trow-badge">●</span>}
              </div>
            ))}
            {!canFiles && <div className="dock-empty">Open a folder in the app.</div>}
          </>
        )}
      </div>
    </>
  );
}

const GLYPH: Record<OutlineKind, string> = { fn: "ƒ", class: "T", type: "T", impl: "T", h: "#", sel: "◦", key: "◦" };

// The rows' height (--row-h), and the rows drawn beyond each edge of the view.
const ROW_H = 22;
const OVERSCAN = 20;

/** The part of a scrolled box in view: its offset and height. */
function useView(box: RefObject<HTMLElement>) {
  const [view, setView] = useState({ top: 0, height: 0 });
  const update = useCallback(() => {
    const el = box.current;
    if (el) setView((v) => (v.top === el.scrollTop && v.height === el.clientHeight ? v : { top: el.scrollTop, height: el.clientHeight }));
  }, [box]);
  useLayoutEffect(() => {
    update();
    if (typeof ResizeObserver === "undefined" || !box.current) return;
    const observer = new ResizeObserver(update);
    observer.observe(box.current);
    return () => observer.disconnect();
  }, [box, update]);
  return [view, update] as const;
}

/** The rows to draw of `count`: those in view and a few beyond each edge. */
function inView(view: { top: number; height: number }, count: number) {
  const first = Math.max(0, Math.floor(view.top / ROW_H) - OVERSCAN);
  const last = Math.min(count, Math.ceil((view.top + view.height) / ROW_H) + OVERSCAN);
  return { first, last };
}

/** Only the rows in view (and a few around them) are drawn, whatever the number of symbols. */
function OutlinePanel({ outline, onJump }: SideDockProps) {
  const body = useRef<HTMLDivElement>(null);
  const [view, onScroll] = useView(body);
  const { first, last } = inView(view, outline.length);
  return (
    <>
      <div className="dock-head">Outline</div>
      <div className="dock-body" ref={body} onScroll={onScroll}>
        {outline.length === 0 ? (
          <div className="dock-empty">No symbols.</div>
        ) : (
          <>
            {first > 0 && <div style={{ height: first * ROW_H }} />}
            {outline.slice(first, last).map((e, i) => (
              <div key={first + i} className="trow" onClick={() => onJump(e.line)}>
                <span className="tw kind" data-kind={e.kind}>
                  {GLYPH[e.kind]}
                </span>
                <span className="trow-name">{e.name}</span>
                <span className="kindtag">{e.kind}</span>
              </div>
            ))}
            {last < outline.length && <div style={{ height: (outline.length - last) * ROW_H }} />}
          </>
        )}
      </div>
    </>
  );
}
