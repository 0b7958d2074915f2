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
