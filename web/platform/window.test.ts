// @vitest-environment jsdom
// The close and reload requests: the handler runs to its end, then the request goes ahead unless prevented.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ShellGlobal } from "./shell";
import { getCurrentWindow, pageLoader, type ShellWindow } from "./window";

type Handler = Parameters<ShellWindow["onCloseRequested"]>[0];

let fire: (event: string) => Promise<void>;
let invoked: string[];

beforeEach(() => {
  const callbacks = new Map<number, (p: unknown) => unknown>();
  const listening = new Map<string, number>();
  let ids = 0;
  invoked = [];
  const shell: ShellGlobal = {
    invoke(cmd, raw) {
      const args = (raw ?? {}) as Record<string, unknown>;
      if (cmd === "plugin:event|listen") listening.set(args.event as string, args.handler as number);
      else invoked.push(cmd);
      return Promise.resolve(++ids);
    },
    transformCallback(fn) {
      callbacks.set(++ids, fn);
      return ids;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
  };
  fire = async (event) => {
    callbacks.get(listening.get(event)!)!({ event, id: 1, payload: null });
    // Past every step the handler and the listener wait for.
    await new Promise((settle) => setTimeout(settle, 0));
  };
  Object.defineProperty(window, "__ZELVORA_SHELL__", { value: shell, configurable: true });
  vi.spyOn(pageLoader, "reload").mockImplementation(() => void invoked.push("reload"));
});

afterEach(() => {
  vi.restoreAllMocks();
  delete (window as { __ZELVORA_SHELL__?: unknown }).__ZELVORA_SHELL__;
});

const handlers: [string, Handler, proceeds: boolean, fails: boolean][] = [
  ["lets it pass", () => {}, true, false],
  ["prevents it after a wait", async (e) => void (await Promise.resolve(), e.preventDefault()), false, false],
  ["fails", () => Promise.reject(new Error("no dialog")), true, true],
  ["prevents it, then fails", (e) => (e.preventDefault(), Promise.reject(new Error("late"))), false, true],
];

describe.each([
  ["close", "zelvora://close-requested", "plugin:window|destroy", (w: ShellWindow, h: Handler) => w.onCloseRequested(h)],
  ["reload", "zelvora://reload-requested", "reload", (w: ShellWindow, h: Handler) => w.onReloadRequested(h)],
] as const)("a %s request", (name, event, done, register) => {
  it.each(handlers)("whose handler %s goes ahead: %s", async (_, handler, proceeds, fails) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await register(getCurrentWindow(), handler);
    await fire(event);
    expect(invoked).toEqual(proceeds ? [done] : []);
    expect(logged.mock.calls.map((c) => c[0])).toEqual(fails ? [`${name}-requested handler failed:`] : []);
  });
});
