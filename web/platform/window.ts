// The page's window: close and reload requests, drag-and-drop and destroying it.
import {
  CLOSE_REQUESTED,
  DRAG_DROP,
  invoke,
  listen,
  RELOAD_REQUESTED,
  type MessageBox,
  type ShellEvent,
  type UnlistenFn,
} from "./shell";

export type DragDropPayload =
  | { type: "enter"; paths: string[]; position: { x: number; y: number } }
  | { type: "over"; position: { x: number; y: number } }
  | { type: "drop"; paths: string[]; position: { x: number; y: number } }
  | { type: "leave" };

export class CloseRequestedEvent {
  private prevented = false;
  constructor(readonly id: number) {}
  preventDefault(): void {
    this.prevented = true;
  }
  isPreventDefault(): boolean {
    return this.prevented;
  }
}

type RequestHandler = (e: CloseRequestedEvent) => void | Promise<void>;

export class ShellWindow {
  constructor(readonly label: string) {}

  /** The handler runs to its end; unless it prevented the close, the window is then destroyed. */
  onCloseRequested(handler: RequestHandler): Promise<UnlistenFn> {
    return this.onRequest(CLOSE_REQUESTED, "close", handler, () => this.destroy());
  }

  /**
   * While a handler is registered the shell refuses every reload of the page and asks it here; unless
   * the handler prevented it, the page then loads itself again (a navigation the shell lets pass).
   */
  onReloadRequested(handler: RequestHandler): Promise<UnlistenFn> {
    return this.onRequest(RELOAD_REQUESTED, "reload", handler, () => pageLoader.reload());
  }

  /** Runs the handler to its end, a failure logged, and goes ahead unless it prevented the request. */
  private onRequest(event: string, name: string, handler: RequestHandler, proceed: () => unknown): Promise<UnlistenFn> {
    return listen<null>(
      event,
      async (ev) => {
        const e = new CloseRequestedEvent(ev.id);
        try {
          await handler(e);
        } catch (err) {
          console.error(`${name}-requested handler failed:`, err);
        }
        if (!e.isPreventDefault()) await proceed();
      },
      { kind: "Window", label: this.label },
    );
  }

  /**
   * What the shell asks by itself, with its own message box, when a close request finds the page too
   * busy to take it up within a second: the box the page would show, or null when nothing is
   * unsaved (the shell then closes the window). Until the page has said it once, the page alone
   * answers close requests.
   */
  async reportUnsaved(question: MessageBox | null): Promise<void> {
    await invoke("plugin:quit|unsaved", { question });
  }

  /** Takes up the oldest close request not yet taken: false when the shell has answered it itself. */
  async claimCloseRequest(): Promise<boolean> {
    return (await invoke<boolean>("plugin:quit|claim")) !== false;
  }

  onDragDropEvent(handler: (e: ShellEvent<DragDropPayload>) => void): Promise<UnlistenFn> {
    return listen<DragDropPayload>(DRAG_DROP, handler, { kind: "Window", label: this.label });
  }

  async destroy(): Promise<void> {
    await invoke("plugin:window|destroy", { label: this.label });
  }
}

/** Loads the page again as a plain navigation, which the shell lets pass without asking. */
export const pageLoader = {
  reload(): void {
    location.replace(location.href);
  },
};

export function getCurrentWindow(): ShellWindow {
  return new ShellWindow("main");
}
