/** The open documents as tabs: switch, close and add. */
import { memo } from "react";
import { withKeys } from "../../editor/chords";
import { keyLabel } from "../commands/table";
import type { TabHead } from "../tab-heads";

export interface TabStripProps {
  tabs: readonly TabHead[];
  activeId: number;
  onSelect(id: number): void;
  onClose(id: number): void;
  onNew(): void;
}

export const TabStrip = memo(function TabStrip({ tabs, activeId, onSelect, onClose, onNew }: TabStripProps) {
  return (
    <div className="tabstrip">
      {tabs.map((t) => (
        <div
          key={t.id}
          className={"tab" + (t.id === activeId ? " on" : "") + (t.dirty ? " dirty" : "")}
          title={t.path ?? t.name}
          onClick={() => onSelect(t.id)}
        >
          <span className="tab-lang-dot" data-lang={t.language} />
          {t.name}
          {t.dirty && <span className="tab-dirty" />}
          <span
            className="tab-x"
            onClick={(e) => {
              e.stopPropagation();
              onClose(t.id);
            }}
          >
            ✕
          </span>
        </div>
      ))}
      <div className="tab-plus" title={withKeys("New file", keyLabel("file.new"))} onClick={onNew}>
        +
      </div>
    </div>
  );
});
