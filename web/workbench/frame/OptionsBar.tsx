/** The active document's language, line ending and encoding, with the Convert and Format actions. */
import { memo } from "react";
import { keyLabel } from "../commands/table";
import type { TabHead } from "../tab-heads";
import { Icon } from "./Icon";

/** The chip that adds back the removed language package of the active document. */
export interface AddPack {
  name: string;
  onAdd(): void;
}

export interface OptionsBarProps {
  tab: TabHead;
  /** The line count of the plan last drawn. */
  lines: number;
  onFormat(): void;
  onConvert(): void;
  convertActive: boolean;
  addPack?: AddPack;
}

export const OptionsBar = memo(function OptionsBar({ tab, lines, onFormat, onConvert, convertActive, addPack }: OptionsBarProps) {
  return (
    <div className="opts">
      <span className="chip">
        <b>{tab.language}</b>
        <span className="car">▾</span>
      </span>
      {addPack && (
        <button className="chip-add" title={`Add the ${addPack.name} language package`} onClick={addPack.onAdd}>
          + Add {addPack.name}
        </button>
      )}
      <span className="chip">{tab.eol}</span>
      <span className="chip">{tab.encoding}</span>
      <span className="chip">Spaces: 2</span>
      <span className="spacer" />
      <button className={"icon-btn" + (convertActive ? " on" : "")} title="Convert" onClick={onConvert}>
        <Icon name="convert" size={13} />
        Convert
      </button>
      <button className="btn" title={keyLabel("format.document")} onClick={onFormat}>
        Format
      </button>
      <span className="muted small">{lines} lines</span>
    </div>
  );
});
