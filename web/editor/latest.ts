// State whose latest value asynchronous code can read at any time.
import { useRef, useState, type MutableRefObject } from "react";

export type Update<T> = T | ((latest: T) => T);

/**
 * Like useState, but the setter applies to the latest value set (not the last draw) and the ref
 * holds that value at once, so replies that arrive between two draws never undo each other.
 */
export function useLatestState<T>(init: () => T): [T, (u: Update<T>) => void, MutableRefObject<T>] {
  const [value, setValue] = useState(init);
  const ref = useRef(value);
  const [set] = useState(() => (u: Update<T>) => {
    ref.current = typeof u === "function" ? (u as (latest: T) => T)(ref.current) : u;
    setValue(ref.current);
  });
  return [value, set, ref];
}

/** A ref that holds the latest draw's value, for handlers, timers and replies that outlive the draw. */
export function useLatest<T>(value: T): { readonly current: T } {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

/**
 * A copy of `latest.current` whose functions call the function the ref holds at call time; its
 * other members are copied as they stand now.
 */
export function callingLatest<T extends object>(latest: { readonly current: T }): T {
  const now = () => latest.current as Record<string, (...args: unknown[]) => unknown>;
  const call = (key: string) => (...args: unknown[]) => now()[key](...args);
  return Object.fromEntries(
    Object.entries(latest.current).map(([key, value]) => [key, typeof value === "function" ? call(key) : value]),
  ) as T;
}

/**
 * Functions of stable identity that call the latest draw's: memoised parts of the frame then skip
 * the draws a keystroke causes.
 */
export function useLatestActions<T extends Record<string, (...args: never[]) => unknown>>(actions: T): T {
  const latest = useLatest(actions);
  const [stable] = useState(() => callingLatest(latest));
  return stable;
}
