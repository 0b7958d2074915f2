// Web storage with every access guarded: a failed read gives no value, a failed write is ignored.

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Full or unavailable storage: the value still applies until the page closes.
  }
}
