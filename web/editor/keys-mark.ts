/**
 * Key events whose action the editor's own handler took in place of a window-level shortcut, so
 * that shortcut skips them (Mod+Shift+K deletes a line only).
 */
const handled = new WeakSet<Event>();

export function markEditorHandled(e: Event): void {
  handled.add(e);
}

export function isEditorHandled(e: Event): boolean {
  return handled.has(e);
}
