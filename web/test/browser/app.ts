/** The product page as browser preview: built as the program builds it, fresh storage per session. */
import type { Page } from "playwright-core";
import { afterAll, inject } from "vitest";
import { closeSharedBrowser, freshContext, type Session } from "./browser";

export type { Session };
export { toastAfter } from "./browser";

// Every test file that opens the app ends its browser with it.
afterAll(closeSharedBrowser);

/** Opens the page; `storage` is written before the page's first start. */
export async function openApp(
  opts: { storage?: Record<string, string>; fakeClock?: boolean; width?: number; height?: number } = {},
): Promise<Session> {
  const s = await freshContext(opts);
  const url = inject("appUrl");
  if (opts.storage) {
    // An empty page of the app's origin, so nothing of the app runs before the storage is set.
    await s.page.route(url + "__storage", (r) => r.fulfill({ contentType: "text/html", body: "<!doctype html>" }));
    await s.page.goto(url + "__storage");
    await s.page.evaluate((entries) => {
      localStorage.clear();
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, opts.storage);
  }
  await s.page.goto(url);
  await s.page.waitForSelector(".ed-ta");
  return s;
}

/** Every stored entry of the page's origin. */
export const stored = (page: Page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));

/** The tab strip as names, the active one marked "*" and dirty ones "•": ["App.tsx*", "untitled-1.txt•"]. */
export const tabStrip = (page: Page) =>
  page.$$eval(".tabstrip .tab", (tabs) =>
    tabs.map((t) => {
      const name = [...t.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join("");
      return name + (t.classList.contains("on") ? "*" : "") + (t.querySelector(".tab-dirty") ? "•" : "");
    }),
  );

export const editorText = (page: Page) => page.$eval<string, HTMLTextAreaElement>(".ed-ta", (ta) => ta.value);

/** Clicks a tab's close mark; a dirty tab shows it only while hovered. */
export async function closeTabAt(page: Page, index: number) {
  const tab = page.locator(".tabstrip .tab").nth(index);
  await tab.hover();
  await tab.locator(".tab-x").click();
}
