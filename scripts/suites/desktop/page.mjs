// Small steps on the page that check modules share: the test hooks, clicks on elements, texts.
import { execFileSync } from "node:child_process";
import { sleep, until } from "./driver.mjs";

export const hooksReady = (drv, ms = 20000) => until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"), ms);

/** Runs one of the page's test hooks and gives its result. */
export const hook = (drv, name, ...args) => drv.evaluate("return window.__zelvoraTest.run(...args)", name, ...args);

/** The text of every element matching the selector. */
export const texts = (drv, selector) =>
  drv.evaluate("return [...document.querySelectorAll(args[0])].map((e) => e.textContent)", selector);

/** Clicks the middle of the first element matching the selector (and holding the text, when given). */
export async function clickOn(drv, selector, text) {
  const at = await until(`${selector} ${text ?? ""}`, () =>
    drv.evaluate(
      `const el = [...document.querySelectorAll(args[0])].find((e) => args[1] === null || e.textContent === args[1]);
       if (!el) return null;
       const r = el.getBoundingClientRect();
       return [r.left + r.width / 2, r.top + r.height / 2];`,
      selector,
      text ?? null,
    ),
  );
  await drv.click(at[0], at[1]);
}

const KEYSYMS = { "-": "minus", "/": "slash", ".": "period", _: "Shift_L+underscore", " ": "space" };

/**
 * Types text into whatever has the focus on the display (a native dialog): letters, digits and "-/._ ".
 * A key at a time, as a person types: GTK's file dialog completes a path while it is typed, and keys
 * faster than that landed in the middle of its completion.
 */
export async function typeKeysyms(drv, text) {
  for (const ch of text) {
    await sleep(30);
    drv.systemKey(KEYSYMS[ch] ?? (/[A-Z]/.test(ch) ? `Shift_L+${ch}` : ch));
  }
}

/** The system clipboard's text as another program on the display reads it ("" when it holds none). */
export function clipboard() {
  try {
    return execFileSync("xclip", ["-o", "-selection", "clipboard"], { timeout: 5000, stdio: ["ignore", "pipe", "ignore"] }).toString();
  } catch {
    return "";
  }
}

/** Puts text on the system clipboard from another program (xclip keeps it until someone takes it over). */
export function setClipboard(text) {
  execFileSync("xclip", ["-i", "-selection", "clipboard"], { input: text, timeout: 5000, stdio: ["pipe", "ignore", "ignore"] });
}
