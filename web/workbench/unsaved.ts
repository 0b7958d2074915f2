/**
 * What the shell asks by itself when a close request finds the page busy: the quit question about
 * the tabs unsaved now, told to the shell whenever it changes. It is told from the change of the
 * tab list itself, before the page draws it, since the first key into a large document can hold
 * the page for long after it made the tab dirty.
 */
import type { EditorTab } from "../editor/types";
import type { MessageBox } from "../platform/shell";
import { discardBox } from "./dialogs";
import { quitQuestion } from "./documents";

type Tell = (question: MessageBox | null) => void;

let tell: Tell | null = null;
let told: string | null | undefined;

/** From now on the shell is told of every change, starting with the question about `tabs`. */
export function tellUnsavedTo(to: Tell, tabs: readonly EditorTab[]): void {
  tell = to;
  told = undefined;
  tellUnsaved(tabs);
}

/** Tells the shell the question about `tabs` when it differs from the one told last. */
export function tellUnsaved(tabs: readonly EditorTab[]): void {
  if (!tell) return;
  const dirty = tabs.filter((t) => t.dirty);
  const question = dirty.length ? quitQuestion(dirty) : null;
  if (question === told) return;
  told = question;
  tell(question === null ? null : discardBox(question));
}
