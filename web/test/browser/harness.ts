/** The editor's test host page in headless chromium. */
import type { Page } from "playwright-core";
import { inject } from "vitest";
import { showMarks } from "../marks";
import { launch, type Session } from "./browser";

export type { Session };
export { toastAfter } from "./browser";

export async function openHost(opts: { fakeClock?: boolean; width?: number; height?: number } = {}): Promise<Session> {
  const s = await launch(opts);
  await s.page.goto(inject("hostUrl"));
  await s.page.waitForFunction(() => !!window.host);
  return s;
}

/** Replaces the host's tabs and focuses the editor with the caret at `caret`. */
export async function load(page: Page, tabs: { name: string; text: string }[], caret = 0, end = caret) {
  await page.evaluate((list) => window.host.setTabs(list.map((t) => ({ ...t, path: "/w/" + t.name }))), tabs);
  await select(page, caret, end);
}

export async function select(page: Page, start: number, end = start) {
  await page.evaluate(([s, e]) => window.host.ed.edits.setSelection(s, e), [start, end]);
  await page.waitForFunction(([s, e]) => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    return document.activeElement === ta && ta.selectionStart === s && ta.selectionEnd === e;
  }, [start, end]);
}

export const text = (page: Page) => page.evaluate(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.value);

export const sel = (page: Page) =>
  page.evaluate(() => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    return [ta.selectionStart, ta.selectionEnd];
  });

/** The text with the text area's selection marked ("|" for a caret, "[" "]" for a range). */
export async function marked(page: Page): Promise<string> {
  return page.evaluate(() => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    const v = ta.value;
    const s = ta.selectionStart;
    const e = ta.selectionEnd;
    if (s === e) return v.slice(0, s) + "|" + v.slice(s);
    return v.slice(0, s) + "[" + v.slice(s, e) + "]" + v.slice(e);
  });
}

/** Splits a marked text ("|" caret, or "[" "]" range) into text and selection. */
export function unmark(m: string): { text: string; start: number; end: number } {
  const caret = m.indexOf("|");
  if (caret !== -1) return { text: m.replace("|", ""), start: caret, end: caret };
  const s = m.indexOf("[");
  const e = m.indexOf("]") - 1;
  return { text: m.replace("[", "").replace("]", ""), start: s, end: e };
}

/** Presses a sequence like "Control+d Control+d x" (space-separated; "Space" types a blank). */
export async function keys(page: Page, seq: string) {
  for (const k of seq.split(" ").filter(Boolean)) await page.keyboard.press(k === "Space" ? " " : k);
}

/** The text with the extra cursors marked, or the text area's selection when there are none. */
export async function cursorsMarked(page: Page): Promise<string> {
  const st = await page.evaluate(() => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    return { text: ta.value, cursors: window.host.ed.cursors.list, s: ta.selectionStart, e: ta.selectionEnd };
  });
  const list = st.cursors.length ? st.cursors : [{ anchor: st.s, head: st.e }];
  return showMarks(st.text, list);
}

/** The window point of a text offset's row and column (every line one row). */
export async function pointOf(page: Page, line: number, col: number) {
  return page.evaluate(
    ([l, c]) => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      const r = ta.getBoundingClientRect();
      const w = document.querySelector(".ed-measure")!.getBoundingClientRect().width / 10;
      return { x: r.left + 14 + c * w - ta.scrollLeft, y: r.top + 8 + l * 21 + 10 - ta.scrollTop };
    },
    [line, col],
  );
}
