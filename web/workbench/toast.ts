// The one-line message of the workbench: shown at once, gone 1800 ms later.
import { useState } from "react";

export const TOAST_MS = 1800;

/** Each message gets its own full time; an earlier message's timer never clears a newer one. */
export function createToast(set: (text: string | null) => void) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return (text: string) => {
    clearTimeout(timer);
    set(text);
    timer = setTimeout(() => set(null), TOAST_MS);
  };
}

export function useToast() {
  const [toastText, setToastText] = useState<string | null>(null);
  const [showToast] = useState(() => createToast(setToastText));
  return { toastText, showToast };
}
