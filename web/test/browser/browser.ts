/**
 * Headless chromium with real scroll bars and a fresh profile, so every session starts with empty
 * storage; every page records the toasts it shows.
 */
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";

export const CHROMIUM = process.env.ZEL_CHROMIUM ?? "/usr/bin/chromium";

export interface Session {
  page: Page;
  close(): Promise<void>;
}

const ARGS = ["--no-sandbox", "--disable-gpu", "--disable-background-networking"];

declare global {
  interface Window {
    __toastsShown: string[];
  }
}

/** Runs in the page before its own scripts: keeps each toast's text as it appears, oldest first. */
const recordToasts = () => {
  const shown: string[] = (window.__toastsShown = []);
  let last: Element | null = null;
  let lastText: string | null = null;
  new MutationObserver(() => {
    const el = document.querySelector(".toast");
    const text = el?.textContent ?? null;
    if (el && text !== null && (el !== last || text !== lastText)) shown.push(text);
    [last, lastText] = [el, text];
  }).observe(document, { subtree: true, childList: true, characterData: true });
};

/**
 * Runs `action` and gives the text of the first toast the page shows after it began, read from the
 * page's record of toasts rather than from the screen: on a busy machine one long task of the page
 * (the TypeScript service's warm-up) can outlast a toast's time on screen, and a read queued behind
 * it finds the toast gone. A text shown again while it is still on screen changes nothing and is
 * not seen again.
 */
export async function toastAfter(page: Page, action: () => Promise<unknown>): Promise<string> {
  const before = await page.evaluate(() => window.__toastsShown.length);
  await action();
  const next = await page.waitForFunction((n) => window.__toastsShown.length > n && [window.__toastsShown[n]], before);
  return ((await next.jsonValue()) as [string])[0];
}

async function prepare(page: Page, fakeClock?: boolean) {
  // Waits for the page grow on a slow or busy machine, as the tests' own limits do.
  page.setDefaultTimeout(30_000 * Math.max(1, Number(process.env.ZEL_TIME_SCALE) || 1));
  // Nothing but the page servers may be reached.
  await page.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  await page.addInitScript(recordToasts);
  if (fakeClock) await page.clock.install({ time: new Date("2026-01-01T00:00:00Z") });
}

export async function launch(opts: { fakeClock?: boolean; width?: number; height?: number } = {}): Promise<Session> {
  const profile = mkdtempSync(join(tmpdir(), "zel-chromium-"));
  const context: BrowserContext = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
    ignoreDefaultArgs: ["--hide-scrollbars"],
    viewport: { width: opts.width ?? 900, height: opts.height ?? 600 },
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await prepare(page, opts.fakeClock);
  return {
    page,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

let shared: Promise<Browser> | undefined;

/**
 * A new context of one browser kept for the test file: its own empty storage, at a fraction of the
 * cost of a new browser. `closeSharedBrowser` ends the browser.
 */
export async function freshContext(opts: { fakeClock?: boolean; width?: number; height?: number } = {}): Promise<Session> {
  shared ??= chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS, ignoreDefaultArgs: ["--hide-scrollbars"] });
  const context = await (await shared).newContext({ viewport: { width: opts.width ?? 900, height: opts.height ?? 600 } });
  const page = await context.newPage();
  await prepare(page, opts.fakeClock);
  return { page, close: () => context.close() };
}

export async function closeSharedBrowser() {
  const b = shared;
  shared = undefined;
  if (b) await (await b).close();
}
