// A plain layout around the editor until the workbench's frame is built: file buttons, a tab list
// with the tab strip's markup, and the editor region.
import type { CSSProperties, ReactNode } from "react";
import type { EditorTab } from "../editor/types";

export interface PlainFrameProps {
  tabs: EditorTab[];
  activeId: number;
  canFiles: boolean;
  dockWidth: number;
  onSelect: (id: number) => void;
  onClose: (id: number) => void;
  onNew: () => void;
  onOpen: () => void;
  onSave: () => void;
  onSaveAs: () => void;
  convertActive: boolean;
  onConvert: () => void;
  /** The editor region. */
  children: ReactNode;
}

export function PlainFrame(p: PlainFrameProps) {
  return (
    <>
      <div className="plain-bar">
        <span className="brand">Zelvora</span>
        <button onClick={p.onNew}>New File</button>
        <button disabled={!p.canFiles} onClick={p.onOpen}>
          Open File…
        </button>
        <button disabled={!p.canFiles} onClick={p.onSave}>
          Save
        </button>
        <button disabled={!p.canFiles} onClick={p.onSaveAs}>
          Save As…
        </button>
        <button className={p.convertActive ? "on" : undefined} title="Convert" onClick={p.onConvert}>
          Convert
        </button>
      </div>
      <div className="tabstrip">
        {p.tabs.map((t) => (
          <div
            key={t.id}
            className={"tab" + (t.id === p.activeId ? " on" : "") + (t.dirty ? " dirty" : "")}
            title={t.path ?? t.name}
            onClick={() => p.onSelect(t.id)}
          >
            <span className="tab-lang-dot" data-lang={t.language} />
            {t.name}
            {t.dirty && <span className="tab-dirty" />}
            <span
              className="tab-x"
              onClick={(e) => {
                e.stopPropagation();
                p.onClose(t.id);
              }}
            >
              ✕
            </span>
          </div>
        ))}
        <div className="tab-plus" title="New file (⌘N)" onClick={p.onNew}>
          +
        </div>
      </div>
      <div className="main" style={{ "--dock-w": `${p.dockWidth}px` } as CSSProperties}>
        {p.children}
      </div>
    </>
  );
}
