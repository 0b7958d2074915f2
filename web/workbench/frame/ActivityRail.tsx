/** The column of panel switches at the window's left edge. */
import { memo } from "react";
import type { DockPanel } from "../useDock";
import { Icon } from "./Icon";

const PANELS: { id: DockPanel; icon: string; label: string }[] = [
  { id: "files", icon: "files", label: "Files" },
  { id: "outline", icon: "outline", label: "Outline" },
];

export interface ActivityRailProps {
  active: DockPanel | null;
  onPick(id: DockPanel): void;
  convertActive: boolean;
  onConvert(): void;
}

export const ActivityRail = memo(function ActivityRail({ active, onPick, convertActive, onConvert }: ActivityRailProps) {
  return (
    <div className="rail">
      {PANELS.map((p) => (
        <div key={p.id} className={"rl" + (active === p.id ? " on" : "")} title={p.label} onClick={() => onPick(p.id)}>
          <Icon name={p.icon} />
        </div>
      ))}
      <div className="rl" title="Search — coming soon">
        <Icon name="search" />
      </div>
      <div className={"rl" + (convertActive ? " on" : "")} title="Convert" onClick={onConvert}>
        <Icon name="convert" />
      </div>
      <div className="rl" title="History — coming soon">
        <Icon name="history" />
      </div>
      <div className="rail-sp" />
      <div className="rl" title="Settings — coming soon">
        <Icon name="settings" />
      </div>
    </div>
  );
});
