/**
 * Whether a panel that grows with its answer has grown to its greatest height: its scrolled area
 * then holds more than it shows. From then on the panel stands at that height (class `tall`), so a
 * piece added to the area lays out the area alone, not all of its text again to size the panel.
 */
import { useLayoutEffect, useState, type RefObject } from "react";

export function useFilled(area: RefObject<HTMLElement | null>, active: boolean, drawn: unknown): boolean {
  const [filled, setFilled] = useState(false);
  useLayoutEffect(() => {
    if (!active) {
      if (filled) setFilled(false);
      return;
    }
    const el = area.current;
    if (!filled && el && el.scrollHeight > el.clientHeight + 1) setFilled(true);
  }, [area, active, drawn, filled]);
  return active && filled;
}
