// The page's web view: its drag-and-drop events.
import { DRAG_DROP, listen, type ShellEvent, type UnlistenFn } from "./shell";
import { ShellWindow, type DragDropPayload } from "./window";

export class ShellWebview {
  constructor(readonly label: string, readonly window: ShellWindow) {}

  onDragDropEvent(handler: (e: ShellEvent<DragDropPayload>) => void): Promise<UnlistenFn> {
    return listen<DragDropPayload>(DRAG_DROP, handler, { kind: "Webview", label: this.label });
  }
}

export function getCurrentWebview(): ShellWebview {
  return new ShellWebview("main", new ShellWindow("main"));
}

export type { DragDropPayload };
