// @vitest-environment jsdom
// The page's calls of the backend, as api.ts really makes them, against the backend's command table
// (the type check already refuses a name the table lacks).
import { describe, expect, it } from "vitest";
import { backendCommands, type BackendCommand } from "../editor/languages.generated";
import * as api from "./api";
import type { ShellGlobal } from "./shell";

/** Commands the backend keeps for other callers than the page. */
const NOT_FOR_THE_PAGE: readonly BackendCommand[] = ["diagnostics"];

/** The name of every command that calling each of api.ts's functions sends. */
async function calledNames(): Promise<string[]> {
  const names = new Set<string>();
  const shell: ShellGlobal = {
    invoke: async (cmd) => void names.add(cmd),
    transformCallback: () => 0,
    unregisterCallback: () => {},
  };
  Object.defineProperty(window, "__ZELVORA_SHELL__", { value: shell, configurable: true });
  try {
    // Without arguments each call still names its command; its reply (null) may fail its guard.
    const calls = Object.values(api).map((f) => (f as () => unknown)());
    await Promise.allSettled(calls);
  } finally {
    delete window.__ZELVORA_SHELL__;
  }
  return [...names].sort();
}

describe("the backend calls", () => {
  it("reach every command of the backend's table but those kept for other callers", async () => {
    const wanted = backendCommands.filter((c) => !NOT_FOR_THE_PAGE.includes(c));
    expect(await calledNames()).toEqual([...wanted].sort());
  });
});
