/** Headless chromium with real scroll bars and a fresh profile, so every session starts with empty storage. */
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

async function prepare(page: Page, fakeClock?: boolean) {
  // Waits for the page grow on a slow or busy machine, as the tests' own limits do.
  page.setDefaultTimeout(30_000 * Math.max(1, Number(process.env.ZEL_TIME_SCALE) || 1));
  // Nothing but the page servers may be reached.
  await page.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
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
