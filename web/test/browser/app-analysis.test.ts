// The product page in browser preview: in-page TypeScript findings after the pause in typing, and
// the lint-fix and format actions with their local fallbacks.
import { afterEach, describe, expect, it } from "vitest";
import { editorText, openApp, tabStrip, toastAfter, type Session } from "./app";

let s: Session;
afterEach(async () => s?.close());

const SAMPLE_IMPORT = 'import { useMemo } from "react";\n';
const squiggles = () => s.page.$$eval(".ed-diag .diag-err", (els) => els.map((e) => e.textContent));
/** Runs a row of the Format menu as a user does; gives the toast it shows. */
const formatMenu = (item: string) =>
  toastAfter(s.page, async () => {
    await s.page.locator(".menubar .menu", { hasText: "Format" }).click();
    await s.page.locator(".menu-drop .menu-item", { hasText: item }).click();
  });

describe("analysis in the browser preview", () => {
  it("marks a type error typed in the sample once typing pauses for 140 ms", async () => {
    s = await openApp({ fakeClock: true });
    await s.page.clock.pauseAt(new Date("2026-01-01T00:01:00Z"));
    await s.page.locator(".ed-ta").click();
    await s.page.keyboard.press("Control+End");
    await s.page.keyboard.type("\nconst n: number = total;");
    await s.page.clock.runFor(139);
    expect(await squiggles()).toEqual([]);
    await s.page.clock.runFor(1);
    await s.page.waitForSelector(".ed-diag .diag-err");
    expect(await squiggles()).toEqual(["total"]);
    expect(await s.page.$$eval(".ed-ln-err", (els) => els.map((e) => e.textContent))).toEqual(["6"]);
    // The error goes with the next pause once it is fixed.
    await s.page.keyboard.press("Backspace");
    await s.page.keyboard.type("([]);");
    await s.page.clock.runFor(140);
    await s.page.waitForFunction(() => !document.querySelector(".ed-diag .diag-err"));
  });

  it("checks in a worker: the page's own thread never loads the compiler", async () => {
    s = await openApp();
    await s.page.locator(".ed-ta").click();
    await s.page.keyboard.press("Control+End");
    await s.page.keyboard.type("\nconst n: number = total;");
    await s.page.waitForSelector(".ed-diag .diag-err");
    expect(s.page.workers().map((w) => new URL(w.url()).pathname)).toEqual([expect.stringMatching(/^\/assets\/worker-.*\.js$/)]);
    const scripts = await s.page.evaluate(() => performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname));
    expect(scripts.filter((p) => p.includes("in-page"))).toEqual([]);
  });
});

describe("Fix Lint Issues and Format Document in the browser preview", () => {
  it("removes the sample's unused import, then finds nothing to fix", async () => {
    s = await openApp();
    const before = await editorText(s.page);
    expect(before.startsWith(SAMPLE_IMPORT)).toBe(true);
    expect(await formatMenu("Fix Lint Issues")).toBe("Fixed 1 lint issue");
    expect(await editorText(s.page)).toBe(before.slice(SAMPLE_IMPORT.length));
    expect(await tabStrip(s.page)).toEqual(["App.tsx*•"]);
    expect(await formatMenu("Fix Lint Issues")).toBe("No fixable lint issues");
    // The fix was one undo step.
    await s.page.locator(".ed-ta").click();
    await s.page.keyboard.press("Control+z");
    expect(await editorText(s.page)).toBe(before);
  });

  it("formats an empty document to one line feed, then finds it formatted; other files need the app to fix", async () => {
    s = await openApp();
    await s.page.locator(".tab-plus").click();
    expect(await formatMenu("Format Document")).toBe("Formatted with tidy (preview)");
    expect(await editorText(s.page)).toBe("\n");
    // Its shortcut runs the same action.
    await s.page.locator(".ed-ta").click();
    expect(await toastAfter(s.page, () => s.page.keyboard.press("Shift+Alt+F"))).toBe("Already formatted (tidy)");
    expect(await formatMenu("Fix Lint Issues")).toBe("Fix Lint Issues needs the desktop app");
    expect(await editorText(s.page)).toBe("\n");
  });
});
