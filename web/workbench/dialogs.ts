// The shell's dialogs as the workbench asks them. Anything but a single path counts as no choice.
import { inDesktopShell, message, open, save, type MessageBox } from "../platform/shell";
import { noteForTests } from "./testHooks";

const DISCARD = "Discard Changes";

const single = (picked: unknown): string | null => (typeof picked === "string" ? picked : null);

export async function pickOpenFile(): Promise<string | null> {
  return single(await open({ multiple: false, directory: false }));
}

export async function pickFolder(): Promise<string | null> {
  return single(await open({ multiple: false, directory: true }));
}

/** The save dialog proposes `name`, in its folder when it is a path; an empty name proposes nothing. */
export async function pickSavePath(name: string): Promise<string | null> {
  return single(await save(name ? { defaultPath: name } : {}));
}

const SAVE_UTF8 = "Save as UTF-8";

/** True when the user agrees to write a text read with replacements as UTF-8. A failing message box rejects. */
export async function confirmUtf8Save(question: string): Promise<boolean> {
  if (!inDesktopShell()) return window.confirm(question);
  noteForTests(`message: ${question}`);
  const pressed = await message(question, { title: "Not valid UTF-8", kind: "warning", okLabel: SAVE_UTF8, cancelLabel: "Cancel" });
  return pressed === SAVE_UTF8;
}

/** The box that asks whether unsaved changes may be lost. */
export const discardBox = (question: string): MessageBox => ({
  message: question,
  title: "Unsaved changes",
  kind: "warning",
  okLabel: DISCARD,
  cancelLabel: "Cancel",
});

/** True when the user agrees to lose unsaved changes. A failing message box rejects. */
export async function confirmDiscard(question: string): Promise<boolean> {
  if (!inDesktopShell()) return window.confirm(question);
  noteForTests(`message: ${question}`);
  const { message: text, ...options } = discardBox(question);
  const pressed = await message(text, options);
  return pressed === DISCARD;
}
