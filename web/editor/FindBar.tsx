/** The floating find and replace bar. */
import { useEffect, useRef } from "react";
import { chordLabel, chordMatches, withKeys, type Chord } from "./chords";
import type { FindOptions } from "./find";
import type { FindState } from "./useFind";

/** The query field's keys, which its buttons' tooltips name. */
const FIND_KEYS = {
  next: { key: "Enter", shift: false },
  prev: { key: "Enter", shift: true },
  close: { key: "Escape" },
} satisfies Record<string, Chord>;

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

export function FindBar({ find }: { find: FindState }) {
  const inputRef = useRef<HTMLInputElement>(null);
  // Mounted on each opening from closed: focus the query with its text selected.
  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);
  const count = find.result.matches.length;
  const error = find.result.error;
  const none = count === 0;
  return (
    <div className="findbar">
      <button
        type="button"
        className="find-expand"
        title={find.showReplace ? "Hide replace" : "Show replace"}
        onClick={find.toggleReplace}
      >
        {find.showReplace ? "▾" : "▸"}
      </button>
      <div className="find-rows">
        <div className="find-row">
          <input
            ref={inputRef}
            className={error ? "find-input err" : "find-input"}
            placeholder="Find"
            spellCheck={false}
            value={find.query}
            onChange={(e) => find.setQuery(e.target.value)}
            onKeyDown={(e) => {
              const action = (["next", "prev", "close"] as const).find((a) => chordMatches(FIND_KEYS[a], e));
              if (!action) return;
              e.preventDefault();
              find[action]();
            }}
          />
          <div className="find-toggles">
            {OPTION_BUTTONS.map((b) => (
              <button
                key={b.key}
                type="button"
                className={find.opts[b.key] ? "ftg on" : "ftg"}
                title={b.title}
                onClick={() => find.setOpts({ ...find.opts, [b.key]: !find.opts[b.key] })}
              >
                {b.label}
              </button>
            ))}
          </div>
          <span className="find-count">{counterText(error, count, find.active, find.query)}</span>
          <button type="button" className="find-nav" title={withKeys("Previous", chordLabel(FIND_KEYS.prev))} disabled={none} onClick={find.prev}>
            ↑
          </button>
          <button type="button" className="find-nav" title={withKeys("Next", chordLabel(FIND_KEYS.next))} disabled={none} onClick={find.next}>
            ↓
          </button>
          <button type="button" className="find-nav" title={withKeys("Close", chordLabel(FIND_KEYS.close))} onClick={find.close}>
            ✕
          </button>
        </div>
        {find.showReplace && (
          <div className="find-row">
            <input
              className="find-input"
              placeholder="Replace"
              spellCheck={false}
              value={find.replace}
              onChange={(e) => find.setReplace(e.target.value)}
            />
            <button type="button" className="find-repl" title="Replace" disabled={none} onClick={find.replaceOne}>
              Replace
            </button>
            <button type="button" className="find-repl" title="Replace all" disabled={none} onClick={find.replaceAll}>
              All
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
