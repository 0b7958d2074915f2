/** The floating find and replace bar. */
import { useEffect, useRef } from "react";
import type { FindOptions } from "./find";

export interface FindBarProps {
  query: string;
  setQuery: (q: string) => void;
  replace: string;
  setReplace: (r: string) => void;
  showReplace: boolean;
  toggleReplace: () => void;
  opts: FindOptions;
  setOpts: (o: FindOptions) => void;
  count: number;
  active: number;
  error: string | null;
  onNext: () => void;
  onPrev: () => void;
  onReplaceOne: () => void;
  onReplaceAll: () => void;
  onClose: () => void;
}

export function counterText(error: string | null, count: number, active: number, query: string): string {
  if (error) return error;
  if (count === 0) return query === "" ? "" : "No results";
  return `${active + 1} of ${count}`;
}

const OPTION_BUTTONS: { key: keyof FindOptions; label: string; title: string }[] = [
  { key: "caseSensitive", label: "Aa", title: "Match case" },
  { key: "wholeWord", label: "ab", title: "Whole word" },
  { key: "regex", label: ".*", title: "Regular expression" },
];

export function FindBar(p: FindBarProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  // Mounted on each opening from closed: focus the query with its text selected.
  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);
  const none = p.count === 0;
  return (
    <div className="findbar">
      <button
        type="button"
        className="find-expand"
        title={p.showReplace ? "Hide replace" : "Show replace"}
        onClick={p.toggleReplace}
      >
        {p.showReplace ? "▾" : "▸"}
      </button>
      <div className="find-rows">
        <div className="find-row">
          <input
            ref={inputRef}
            className={p.error ? "find-input err" : "find-input"}
            placeholder="Find"
            spellCheck={false}
            value={p.query}
            onChange={(e) => p.setQuery(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                if (e.shiftKey) p.onPrev();
                else p.onNext();
              } else if (e.key === "Escape") {
                e.preventDefault();
                p.onClose();
              }
            }}
          />
          <div className="find-toggles">
            {OPTION_BUTTONS.map((b) => (
              <button
                key={b.key}
                type="button"
                className={p.opts[b.key] ? "ftg on" : "ftg"}
                title={b.title}
                onClick={() => p.setOpts({ ...p.opts, [b.key]: !p.opts[b.key] })}
              >
                {b.label}
              </button>
            ))}
          </div>
          <span className="find-count">{counterText(p.error, p.count, p.active, p.query)}</span>
          <button type="button" className="find-nav" title="Previous (⇧⏎)" disabled={none} onClick={p.onPrev}>
            ↑
          </button>
          <button type="button" className="find-nav" title="Next (⏎)" disabled={none} onClick={p.onNext}>
            ↓
          </button>
          <button type="button" className="find-nav" title="Close (Esc)" onClick={p.onClose}>
            ✕
          </button>
        </div>
        {p.showReplace && (
          <div className="find-row">
            <input
              className="find-input"
              placeholder="Replace"
              spellCheck={false}
              value={p.replace}
              onChange={(e) => p.setReplace(e.target.value)}
            />
            <button type="button" className="find-repl" title="Replace" disabled={none} onClick={p.onReplaceOne}>
              Replace
            </button>
            <button type="button" className="find-repl" title="Replace all" disabled={none} onClick={p.onReplaceAll}>
              All
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
