import { useEffect, useRef } from "react";
import { handleGlobalKeydown, type ShortcutActions } from "./shortcuts";

/**
 * Registers the shortcut handler on the window once, in the bubbling phase, so the focused
 * element's own handlers (the editor's, the go-to-line box's) run first. Each press calls the
 * actions of the latest draw.
 */
export function useGlobalKeys(actions: ShortcutActions): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => handleGlobalKeydown(e, latest.current);
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
