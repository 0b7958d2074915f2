/** The command palette: the table filtered by `paletteScore`, run by Enter or a click. */
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type React from "react";
import { filterCommands } from "./palette-score";
import type { UiCommand } from "./table";
import "./menus.css";

// Where the pointer was at its last "mousemove", seen before the page's own handlers. The engines
// also send "mousemove" (and "mouseenter") when the content under a resting pointer changes; only a
// move to another point is the user's.
let pointerAt: { x: number; y: number } | null = null;
let pointerMovedNow = false;
if (typeof window !== "undefined") {
  window.addEventListener(
    "mousemove",
    (e) => {
      pointerMovedNow = pointerAt === null || pointerAt.x !== e.clientX || pointerAt.y !== e.clientY;
      pointerAt = { x: e.clientX, y: e.clientY };
    },
    true,
  );
}

export interface CommandPaletteProps {
  commands: readonly UiCommand[];
  onClose: () => void;
}

export function CommandPalette({ commands, onClose }: CommandPaletteProps) {
  const [paletteQuery, setPaletteQuery] = useState("");
  const [paletteIndex, setPaletteIndex] = useState(0);
  const list = useMemo(() => filterCommands(commands, paletteQuery), [commands, paletteQuery]);
  const listRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const [focusBefore] = useState(() => document.activeElement);

  // Closing gives the focus back to where it was, most often the editor; a layout effect, so an
  // element that the closing command opens can still take the focus after it.
  useLayoutEffect(() => {
    inputRef.current?.focus();
    return () => {
      if (focusBefore instanceof HTMLElement && focusBefore.isConnected) focusBefore.focus();
    };
  }, [focusBefore]);

  // The arrows bring the highlighted row into view; the pointer does not, or the list would move under it.
  const arrowMoved = useRef(false);
  useEffect(() => {
    if (arrowMoved.current) listRef.current?.children[paletteIndex]?.scrollIntoView({ block: "nearest" });
    arrowMoved.current = false;
  }, [paletteIndex]);

  const runAt = (i: number) => {
    const c = list[i];
    if (!c?.enabled) return;
    onClose();
    c.run();
  };

  const onKeyDown = (e: React.KeyboardEvent<HTMLInputElement>) => {
    const last = list.length - 1;
    arrowMoved.current = e.key === "ArrowDown" || e.key === "ArrowUp";
    if (e.key === "ArrowDown") setPaletteIndex((i) => Math.max(0, Math.min(i + 1, last)));
    else if (e.key === "ArrowUp") setPaletteIndex((i) => Math.max(i - 1, 0));
    else if (e.key === "Enter") runAt(paletteIndex);
    else if (e.key === "Escape") onClose();
    // Tab would move the focus out of the palette while it stays open.
    else if (e.key !== "Tab") return;
    e.preventDefault();
  };

  return (
    <>
      <div className="scrim" onClick={onClose} />
      {/* A press in the box off its input would move the focus to the page's body. */}
      <div className="palette" onMouseDown={(e) => e.target !== inputRef.current && e.preventDefault()}>
        <div className="pal-in">
          <input
            ref={inputRef}
            placeholder="Type a command…"
            spellCheck={false}
            value={paletteQuery}
            onChange={(e) => {
              setPaletteQuery(e.target.value);
              setPaletteIndex(0);
            }}
            onKeyDown={onKeyDown}
          />
          <kbd>esc</kbd>
        </div>
        <div className="pal-list" ref={listRef}>
          {list.map((c, i) => (
            <div
              key={c.id}
              className={"prowc" + (i === paletteIndex ? " on" : "") + (c.enabled ? "" : " disabled")}
              onMouseMove={() => pointerMovedNow && setPaletteIndex(i)}
              onClick={() => runAt(i)}
            >
              <span className="cat">{c.category}</span>
              <span className="lbl">{c.title}</span>
              {c.shortcut && <kbd>{c.shortcut}</kbd>}
            </div>
          ))}
          {list.length === 0 && (
            <div className="prowc">
              <span className="cat">—</span>
              <span className="lbl muted">No matching command</span>
            </div>
          )}
        </div>
        <div className="pal-foot">
          <span>↑↓ navigate</span>
          <span>⏎ run</span>
          <span>esc close</span>
        </div>
      </div>
    </>
  );
}
