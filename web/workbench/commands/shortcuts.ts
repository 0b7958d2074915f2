// The window-level keyboard shortcuts. They call the actions directly, not through the command
// table, whose shortcut texts are labels only.
import { isEditorHandled } from "../../editor/keys-mark";
import { ignoreRejection } from "./table";

export interface ShortcutActions {
  doFormat(): unknown;
  openFind(withReplace: boolean): unknown;
  findNext(): unknown;
  findPrev(): unknown;
  doUndo(): unknown;
  doRedo(): unknown;
  explain(): unknown;
  startEdit(kind: "fix" | "edit"): unknown;
  openFile(): unknown;
  openFolder(): unknown;
  save(): unknown;
  saveAs(): unknown;
  newFile(): unknown;
  /** The active tab. */
  closeTab(): unknown;
  openGoto(): unknown;
  zoomBy(delta: number): unknown;
  zoomReset(): unknown;
  switchTab(index: number): unknown;
  cycleTab(step: 1 | -1): unknown;
  toggleWrap(): unknown;
  /** Mod+K: flips the palette's open flag. */
  togglePalette(): unknown;
}

export type KeyPress = Pick<KeyboardEvent, "key" | "code" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey">;
type Binding = (a: ShortcutActions) => unknown;

/**
 * The binding of a key press, or null to leave the key alone. The tests run in this order and the
 * first that matches wins; a modifier a test does not name is not looked at. Letters tested by
 * `code` follow the physical key, those tested by `key` the character the layout types.
 */
export function globalShortcut(e: KeyPress): Binding | null {
  const mod = e.metaKey || e.ctrlKey;
  const ctrlOnly = e.ctrlKey && !e.metaKey;
  const key = e.key.toLowerCase();
  // WebKitGTK reports Ctrl+Shift+Tab's key as "Unidentified"; its code is still Tab.
  const tab = e.key === "Tab" || (e.key === "Unidentified" && e.code === "Tab");
  if (e.altKey && !mod && e.code === "KeyZ") return (a) => a.toggleWrap();
  if (ctrlOnly && tab) return (a) => a.cycleTab(e.shiftKey ? -1 : 1);
  if (ctrlOnly && e.code === "KeyG") return (a) => a.openGoto();
  if (e.altKey && e.shiftKey && e.code === "KeyF") return (a) => a.doFormat();
  if (!mod) return null;
  if (key === "k") return (a) => a.togglePalette();
  if (!e.shiftKey && !e.altKey && /^[1-9]$/.test(e.key)) return (a) => a.switchTab(Number(e.key) - 1);
  if (e.key === "=" || e.key === "+") return (a) => a.zoomBy(0.1);
  if (e.key === "-") return (a) => a.zoomBy(-0.1);
  if (e.key === "0") return (a) => a.zoomReset();
  if (e.code === "KeyF") return (a) => a.openFind(e.altKey);
  if (e.code === "KeyG") return (a) => (e.shiftKey ? a.findPrev() : a.findNext());
  if (e.code === "KeyZ") return (a) => (e.shiftKey ? a.doRedo() : a.doUndo());
  if (e.code === "KeyY") return (a) => a.doRedo();
  if (e.code === "KeyE") return (a) => (e.shiftKey ? a.startEdit("fix") : a.explain());
  if (e.code === "KeyI") return (a) => a.startEdit("edit");
  if (key === "o") return (a) => (e.shiftKey ? a.openFolder() : a.openFile());
  if (key === "s") return (a) => (e.shiftKey ? a.saveAs() : a.save());
  if (key === "n") return (a) => a.newFile();
  if (key === "w") return (a) => a.closeTab();
  return null;
}

/**
 * The window's keydown handler. A key the editor's own handler acted on is skipped: one press
 * must not both edit the text and run an unrelated command (Mod+Shift+K deletes a line only).
 */
export function handleGlobalKeydown(e: KeyboardEvent, actions: ShortcutActions): void {
  if (isEditorHandled(e)) return;
  const binding = globalShortcut(e);
  if (!binding) return;
  e.preventDefault();
  ignoreRejection(binding(actions));
}

/** The id of the tab at a 0-based position, or null past the end. */
export function tabIdAt(tabs: readonly { id: number }[], index: number): number | null {
  return tabs[index]?.id ?? null;
}

/** The id of the tab `step` places from the active one, wrapping at both ends. */
export function cycledTabId(tabs: readonly { id: number }[], activeId: number, step: 1 | -1): number | null {
  const n = tabs.length;
  if (n === 0) return null;
  const i = Math.max(0, tabs.findIndex((t) => t.id === activeId));
  return tabs[(i + step + n) % n].id;
}
