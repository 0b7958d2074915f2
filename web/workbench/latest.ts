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

/**
 * A view of `latest.current` whose functions keep their identity and call the function the ref
 * holds at call time; other values are read from it as they stand.
 */
export function delegating<T extends object>(latest: MutableRefObject<T>): T {
  const current = () => latest.current as Record<PropertyKey, unknown>;
  const wrapped = new Map<PropertyKey, (...args: unknown[]) => unknown>();
  return new Proxy({} as T, {
    get(_, key) {
      const v = current()[key];
      if (typeof v !== "function") return v;
      let w = wrapped.get(key);
      if (!w) wrapped.set(key, (w = (...args) => (current()[key] as (...a: unknown[]) => unknown)(...args)));
      return w;
    },
  });
}

/**
 * Functions of stable identity that call the latest draw's: memoised parts of the frame then skip
 * the draws a keystroke causes.
 */
export function useLatestActions<T extends Record<string, (...args: never[]) => unknown>>(actions: T): T {
  const ref = useRef(actions);
  ref.current = actions;
  const [stable] = useState(
    () => Object.fromEntries(Object.keys(actions).map((k) => [k, (...args: never[]) => ref.current[k](...args)])) as T,
  );
  return stable;
}
