import { useEffect } from "react";
import { useLatest } from "../../editor/latest";

/** Escape anywhere in the window while mounted; the event is left for every other handler too. */
export function useEscape(onEscape: () => void): void {
  const latest = useLatest(onEscape);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") latest.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
