// The outline of the active document, off the keystroke path.
import { useEffect, useMemo, useRef, useState } from "react";
import { FIRST_STAGE_MS } from "../analysis";
import { extractOutline, type OutlineEntry } from "./outline";

interface Source {
  tabId: number;
  text: string;
  language: string;
}

const NONE: OutlineEntry[] = [];

/**
 * The outline while it is shown: worked out again once the typing pauses as long as the analysis'
 * first stage waits, not on every key. Another tab, another language or the panel just shown get
 * theirs at once.
 */
export function useOutline(shown: boolean, tabId: number, text: string, language: string): OutlineEntry[] {
  const [settled, setSettled] = useState<Source | null>(null);
  const wasShown = useRef(false);
  const fresh = !wasShown.current || settled === null || settled.tabId !== tabId || settled.language !== language;
  const source = fresh ? { tabId, text, language } : settled;
  useEffect(() => {
    wasShown.current = shown;
    if (!shown) return;
    const next = { tabId, text, language };
    if (fresh) return setSettled(next);
    if (settled.text === text) return;
    const t = setTimeout(() => setSettled(next), FIRST_STAGE_MS);
    return () => clearTimeout(t);
  }, [shown, tabId, text, language, fresh]);
  return useMemo(() => (shown ? extractOutline(source.text, source.language) : NONE), [shown, source.text, source.language]);
}
