// The selection the page holds against the one the text area shows, after changes that do not come
// from typing in the text area.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { keys, load, openHost, select, type Session } from "./harness";

let s: Session;
beforeAll(async () => {
  s = await openHost();
});
afterAll(async () => s?.close());

/** The held selection and the text area's own, side by side. */
const both = (page: Page) =>
  page.evaluate(() => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    const shown = { text: ta.value.slice(ta.selectionStart, ta.selectionEnd), start: ta.selectionStart, end: ta.selectionEnd };
    return { held: window.host.ed.cursors.selection, shown };
  });

async function inStep(page: Page) {
  await page.waitForFunction(() => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    const h = window.host.ed.cursors.selection;
    return h.start === ta.selectionStart && h.end === ta.selectionEnd;
  });
  const b = await both(page);
  expect(b.held).toEqual(b.shown);
  return b.shown;
}

describe("the held selection follows the text area", () => {
  it.each([
    ["a text set from outside", () => window.host.setText("alpha beta gamma!")],
    ["a commit without a caret", () => window.host.ed.edits.commitEdit("ALPHA BETA GAMMA", true)],
  ])("after %s", async (_n, change) => {
    await load(s.page, [{ name: "a.ts", text: "alpha beta gamma" }], 6, 10);
    expect((await both(s.page)).held).toEqual({ text: "beta", start: 6, end: 10 });
    await s.page.evaluate(change);
    const shown = await inStep(s.page);
    expect(shown.text).toBe("");
  });

  it("a commit with a caret puts the caret there", async () => {
    await load(s.page, [{ name: "a.ts", text: "alpha beta gamma" }], 6, 10);
    await s.page.evaluate(() => window.host.ed.edits.commitEdit("alpha XY gamma", true, 8));
    expect(await inStep(s.page)).toEqual({ text: "", start: 8, end: 8 });
  });

  it("after undo and redo", async () => {
    await load(s.page, [{ name: "a.ts", text: "alpha beta" }], 10);
    await s.page.keyboard.type(" gamma");
    await select(s.page, 0, 5);
    await keys(s.page, "Control+z");
    expect(await s.page.evaluate(() => window.host.ed.activeTab.text)).toBe("alpha beta");
    expect((await inStep(s.page)).text).toBe("");
    await select(s.page, 0, 5);
    await keys(s.page, "Control+Shift+z");
    expect((await inStep(s.page)).text).toBe("");
  });

  it("after a switch to a tab with the same text: an empty selection at 0 in both", async () => {
    const ids = await s.page.evaluate(() =>
      window.host.setTabs([
        { name: "a.ts", text: "same text", path: "/w/a.ts" },
        { name: "b.ts", text: "same text", path: "/w/b.ts" },
      ]),
    );
    await select(s.page, 5, 9);
    await s.page.evaluate((id) => window.host.activate(id), ids[1]);
    await s.page.waitForFunction(() => window.host.ed.activeTab.name === "b.ts");
    expect(await inStep(s.page)).toEqual({ text: "", start: 0, end: 0 });
  });
});
