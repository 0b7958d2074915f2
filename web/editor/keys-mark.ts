/** Key events that the editor's own handler acted on, so window-level shortcuts can skip them. */
const handled = new WeakSet<Event>();

export function markEditorHandled(e: Event): void {
  handled.add(e);
}

export function isEditorHandled(e: Event): boolean {
  return handled.has(e);
}
