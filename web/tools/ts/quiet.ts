/**
 * When the page may start work of its own without holding the user up: no input waits, and where
 * the engine cannot tell of waiting input (the WebKit engine), none came in the last moment.
 */
interface InputScheduling {
  isInputPending?: () => boolean;
}

const scheduling = () => (globalThis as { navigator?: { scheduling?: InputScheduling } }).navigator?.scheduling;

/** Whether the user pressed a key (or clicked) that the page has not handled yet; false where unknown. */
export function inputPending(): boolean {
  return scheduling()?.isInputPending?.() ?? false;
}

/** Whether the engine tells of pending input at all (the WebKit engine does not). */
export function inputPendingKnown(): boolean {
  return typeof scheduling()?.isInputPending === "function";
}

export type Idle = (fn: () => void) => void;

export const whenIdle: Idle = (fn) => {
  if (typeof requestIdleCallback === "function") requestIdleCallback(() => fn());
  else setTimeout(fn, 50);
};

/** How long the page has been without a key, click or wheel turn for a step to start. */
export const QUIET_MS = 600;

let lastInput = -Infinity;
let watching = false;

/** True when no input waits, and where the engine cannot tell, none came in the last moment. */
export function quietNow(known: () => boolean = inputPendingKnown, pending: () => boolean = inputPending): boolean {
  if (known()) return !pending();
  if (!watching && typeof window !== "undefined") {
    watching = true;
    const seen = () => void (lastInput = performance.now());
    for (const type of ["keydown", "pointerdown", "wheel"]) window.addEventListener(type, seen, { capture: true, passive: true });
  }
  return typeof performance === "undefined" || performance.now() - lastInput >= QUIET_MS;
}
