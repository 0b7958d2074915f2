// Shell listeners owned by a mounted component.
import type { UnlistenFn } from "../platform/shell";

export interface Registration {
  register: () => Promise<UnlistenFn>;
  onError: (err: unknown) => void;
}

/**
 * Starts each registration in order and returns the clean-up. A clean-up that runs before a
 * registration has completed still removes that listener as soon as it completes, so a mount,
 * unmount and mount again ends with exactly one listener of each.
 */
export function listenWhileMounted(regs: Registration[]): () => void {
  let live = true;
  const unlisteners: UnlistenFn[] = [];
  for (const { register, onError } of regs) {
    register().then(
      (u) => (live ? unlisteners.push(u) : u()),
      (err) => onError(err),
    );
  }
  return () => {
    live = false;
    unlisteners.splice(0).forEach((u) => u());
  };
}
