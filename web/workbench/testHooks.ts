// Entry points for the desktop suite, which cannot drive the native dialogs. They appear on
// window.__zelvoraTest only after the backend answers `zelvora_test_hooks`, a command that exists
// only when the program runs with ZELVORA_AUTOMATION=1; without it the call fails and nothing is
// exposed. The browser preview never exposes them.
import { useEffect } from "react";
import { useLatest } from "../editor/latest";
import { inDesktopShell, invoke } from "../platform/shell";

// Hooks take whatever JSON the suite passes.
export type TestHooks = Record<string, (...args: never[]) => unknown>;

export interface TestObject {
  /** Runs the named hook of the latest draw and resolves with its result. */
  run(name: string, ...args: unknown[]): Promise<unknown>;
  names(): string[];
  /** What the page noted for the suite since the hooks appeared, oldest first. */
  notes(): string[];
}

declare global {
  interface Window {
    __zelvoraTest?: TestObject;
  }
}

export const TEST_HOOKS_COMMAND = "zelvora_test_hooks";

let notes: string[] | null = null;

/** Keeps what the suite cannot see otherwise (the text of a native message box); nothing without the hooks. */
export function noteForTests(note: string): void {
  notes?.push(note);
}

export function useTestHooks(hooks: TestHooks): void {
  const latest = useLatest(hooks);
  useEffect(() => {
    if (!inDesktopShell()) return;
    let live = true;
    invoke(TEST_HOOKS_COMMAND).then(
      () => {
        if (!live) return;
        notes = [];
        window.__zelvoraTest = {
          run: async (name, ...args) => {
            const hook = latest.current[name];
            if (!hook) throw `no test hook ${name}`;
            return (hook as (...a: unknown[]) => unknown)(...args);
          },
          names: () => Object.keys(latest.current),
          notes: () => [...(notes ?? [])],
        };
      },
      () => {},
    );
    return () => {
      live = false;
      notes = null;
      delete window.__zelvoraTest;
    };
  }, []);
}
