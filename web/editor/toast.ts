// The page's one-line message: shown at once, gone 1800 ms later, or once there was time to read a
// longer one. The App shows it; any hook of the page reaches it through the context.
import { createContext, useContext, useState } from "react";

export const TOAST_MS = 1800;
/** However long the text, a toast is gone after this. */
export const TOAST_MAX_MS = 20_000;

/** How long a toast stays: 1800 ms, or 60 ms a character (about the pace of reading a path). */
export const toastMs = (text: string) => Math.min(TOAST_MAX_MS, Math.max(TOAST_MS, 60 * text.length));

export type ShowToast = (text: string) => void;

/** Each message gets its own full time; an earlier message's timer never clears a newer one. */
export function createToast(set: (text: string | null) => void): ShowToast {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return (text: string) => {
    clearTimeout(timer);
    set(text);
    timer = setTimeout(() => set(null), toastMs(text));
  };
}

/** The shown text and its stable `showToast`, for the component that provides the context. */
export function useToast() {
  const [toastText, setToastText] = useState<string | null>(null);
  const [showToast] = useState(() => createToast(setToastText));
  return { toastText, showToast };
}

export const ToastContext = createContext<ShowToast | null>(null);

/** The page's toast. A hook drawn outside the provider fails at once instead of losing its messages. */
export function useShowToast(): ShowToast {
  const show = useContext(ToastContext);
  if (!show) throw new Error("useShowToast needs a ToastContext provider");
  return show;
}
