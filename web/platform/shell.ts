// The page's side of the desktop shell: detection, command calls, ordered channels, events and
// dialogs. The window and web-view modules build on this one and import it, never the reverse.
import type { BackendCommand } from "../editor/languages.generated";

export interface ShellGlobal {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  transformCallback(fn: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  /** Large replies are read as bytes, in pieces, and handed to `read` with their command's name; it gives their value. */
  readLargeRepliesWith?(read: (pieces: ArrayBuffer[], cmd: string) => Promise<unknown>): void;
}

declare global {
  interface Window {
    __ZELVORA_SHELL__?: ShellGlobal;
  }
}

export const CLOSE_REQUESTED = "zelvora://close-requested";
export const DRAG_DROP = "zelvora://drag-drop";
export const RELOAD_REQUESTED = "zelvora://reload-requested";

/** True inside the desktop shell; read afresh at each use. */
export function inDesktopShell(): boolean {
  return typeof window !== "undefined" && window.__ZELVORA_SHELL__ !== undefined;
}

function shell(): ShellGlobal {
  const g = typeof window !== "undefined" ? window.__ZELVORA_SHELL__ : undefined;
  if (!g) throw new Error("not running inside the desktop shell");
  return g;
}

/** The rejection value of a failed call as plain text, never "Error: …". */
export function errorText(err: unknown): string {
  if (typeof err === "string") return err;
  if (err instanceof Error) return err.message;
  return String(err);
}

/**
 * What the page may call: a backend command (a name its table lacks fails the type check), a shell
 * command, or the one the automation wrapper adds.
 */
export type CommandName = BackendCommand | `plugin:${string}|${string}` | "zelvora_test_hooks";

/** Calls a command; resolves with its JSON reply, rejects with the error text. */
export async function invoke<T>(cmd: CommandName, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await shell().invoke(cmd, args)) as T;
  } catch (err) {
    throw errorText(err);
  }
}

interface ChannelRecord<T> {
  index: number;
  message?: T;
  end?: boolean;
}

/** An ordered message channel handed to a command inside its arguments. */
export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
  private next = 0;
  private held = new Map<number, T>();
  private endAt: number | null = null;

  constructor(onmessage: (message: T) => void = () => {}) {
    this.onmessage = onmessage;
    this.id = shell().transformCallback((rec) => this.receive(rec as ChannelRecord<T>));
  }

  private receive(rec: ChannelRecord<T>): void {
    if (rec.end) this.endAt = rec.index;
    else this.held.set(rec.index, rec.message as T);
    // Early messages wait until every earlier one has been passed on.
    while (this.held.has(this.next)) {
      const m = this.held.get(this.next) as T;
      this.held.delete(this.next);
      this.next++;
      try {
        this.onmessage(m);
      } catch (err) {
        console.error("channel handler failed:", err);
      }
    }
    if (this.endAt !== null && this.next >= this.endAt) shell().unregisterCallback(this.id);
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }
}

export type UnlistenFn = () => void;

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export interface ListenTarget {
  kind: "Any" | "Window" | "Webview";
  label?: string;
}

/** Registers a handler for a shell event; resolves with the function that removes it. */
export async function listen<T>(
  event: string,
  handler: (e: ShellEvent<T>) => void,
  target: ListenTarget = { kind: "Any" },
): Promise<UnlistenFn> {
  const g = shell();
  const cb = g.transformCallback((e) => handler(e as ShellEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, target, handler: cb });
  } catch (err) {
    g.unregisterCallback(cb);
    throw err;
  }
  return () => {
    g.unregisterCallback(cb);
    invoke("plugin:event|unlisten", { event, eventId }).catch(() => {});
  };
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  title?: string;
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
  okLabel?: string;
  cancelLabel?: string;
}

/** A message box as the shell shows it: its text and options. */
export type MessageBox = MessageDialogOptions & { message: string };

/** The chosen path (a list when multiple), or null when cancelled. */
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke("plugin:dialog|open", { options });
}

export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke("plugin:dialog|save", { options });
}

/** Shows a modal message box; resolves with the label of the pressed button. */
export function message(text: string, options: MessageDialogOptions = {}): Promise<string> {
  return invoke("plugin:dialog|message", { message: text, ...options });
}
