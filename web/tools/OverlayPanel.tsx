/**
 * The frame of the overlay panels: a dimmed layer over the window that closes the panel when
 * clicked outside it, and the panel with its head, close button and sub line.
 */
import type { ReactNode } from "react";

export interface OverlayPanelProps {
  title: string;
  /** The line under the head: the panel's explanation or summary. */
  sub: ReactNode;
  /** Extra classes of the panel, such as "assist-settings"; they set its width. */
  className?: string;
  onClose(): void;
  children?: ReactNode;
}

export function OverlayPanel({ title, sub, className, onClose, children }: OverlayPanelProps) {
  return (
    <div className="lp-overlay" onClick={onClose}>
      <div className={"lp-panel" + (className ? " " + className : "")} onClick={(e) => e.stopPropagation()}>
        <div className="lp-panel-head">
          <span>{title}</span>
          <button className="lp-dismiss" title="Close" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="lp-panel-sub">{sub}</div>
        {children}
      </div>
    </div>
  );
}
