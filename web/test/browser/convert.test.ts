// The convert panel in browser preview: the local conversions, the result's three uses and the failures.
import type { Page } from "playwright-core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { editorText, openApp, tabStrip, toastAfter, type Session } from "./app";

let s: Session;
beforeEach(async () => {
  s = await openApp();
});
afterEach(async () => s?.close());

/** A new untitled tab holding `text`, with the last `selected` characters before `back` from the end selected. */
async function newTabWith(page: Page, text: string, selected = 0, back = 0) {
  await page.locator(".tab-plus").click();
  await page.locator(".ed-ta").click();
  await page.keyboard.type(text);
  for (let i = 0; i < back; i++) await page.keyboard.press("ArrowLeft");
  for (let i = 0; i < selected; i++) await page.keyboard.press("Shift+ArrowLeft");
}

const openConvert = (page: Page) => page.locator('button[title="Convert"]').first().click();

/** Picks an entry of a group's drop-down by typing a filter and pressing Enter. */
async function pick(page: Page, group: string, filter: string) {
  await page.getByPlaceholder(group, { exact: true }).click();
  await page.keyboard.type(filter);
  await page.keyboard.press("Enter");
}

const menuItem = async (page: Page, menu: string, item: string) => {
  await page.locator(".menubar .menu", { hasText: menu }).click();
  await page.locator(".menu-item", { hasText: item }).click();
};

/** Presses a button of the panel; gives the toast it shows. */
const pressForToast = (page: Page, name: string) => toastAfter(page, () => page.getByRole("button", { name }).click());
const scope = (page: Page) => page.locator(".phead-scope").textContent();
const caret = (page: Page) => page.$eval<number[], HTMLTextAreaElement>(".ed-ta", (ta) => [ta.selectionStart, ta.selectionEnd]);
const preview = (page: Page) => page.locator(".conv-preview").textContent();

describe("convert panel", () => {
  it("opens a drop-down again on a click after a pick, though the field kept the focus", async () => {
    await newTabWith(s.page, "some text");
    await openConvert(s.page);
    const field = s.page.getByPlaceholder("Case", { exact: true });
    const open = () => s.page.locator(".conv-drop").count();
    await field.click();
    expect(await open()).toBe(1);
    await s.page.locator(".conv-opt").first().click();
    expect([await open(), await s.page.evaluate(() => document.activeElement?.getAttribute("placeholder"))]).toEqual([0, "Case"]);
    await field.click();
    expect(await open()).toBe(1);
  });

  it.each([
    [800, 600, 560],
    [640, 600, 300],
  ])("in a %dx%d window with a %d px dock the editor keeps its width and the panel stays inside", async (width, height, dock) => {
    await s.close();
    s = await openApp({ width, height, storage: { "zelvora-dock-w": String(dock) } });
    await openConvert(s.page);
    const box = (sel: string) => s.page.$eval(sel, (e) => e.getBoundingClientRect().toJSON() as DOMRect);
    const [editor, panel] = [await box(".edwrap"), await box(".rpanel")];
    expect(editor.width).toBeGreaterThanOrEqual(240);
    expect(panel.right).toBeLessThanOrEqual(width);
  });

  it("converts the selection, Replace changes only that range and one undo restores it", async () => {
    await newTabWith(s.page, "a parseXMLNode b", 12, 2);
    await openConvert(s.page);
    expect(await s.page.locator(".phead-scope").textContent()).toBe("selection · 12 chars");
    await pick(s.page, "Case", "snake");
    expect(await s.page.locator(".conv-result-head").textContent()).toBe("snake_case");
    expect(await preview(s.page)).toBe("parse_xmlnode");
    expect(await pressForToast(s.page, "Replace")).toBe("Replaced");
    expect(await editorText(s.page)).toBe("a parse_xmlnode b");
    await s.page.locator(".ed-ta").focus();
    await s.page.keyboard.press("Control+z");
    expect(await editorText(s.page)).toBe("a parseXMLNode b");
  });

  it.each([
    ["typed before it, it lands on the moved text", "Home", "!", "Replaced", "!one TWO"],
    ["its own text edited, it is refused", "End", "", "Replace failed — the document changed since the conversion", "one tw"],
  ])("Replace after the converted range had %s", async (_name, key, typed, shown, after) => {
    await newTabWith(s.page, "one two", 3);
    await openConvert(s.page);
    await pick(s.page, "Case", "upper");
    await s.page.locator(".ed-ta").press(key);
    if (typed) await s.page.keyboard.type(typed);
    else await s.page.keyboard.press("Backspace");
    expect(await pressForToast(s.page, "Replace")).toBe(shown);
    expect(await editorText(s.page)).toBe(after);
  });

  it("a second conversion after Replace takes the caret the text area shows, not the replaced selection", async () => {
    await newTabWith(s.page, "first line\nparseXMLNode id here\nlast line\n", 15, 16);
    await openConvert(s.page);
    expect(await scope(s.page)).toBe("selection · 15 chars");
    await pick(s.page, "Case", "snake");
    await s.page.getByRole("button", { name: "Replace" }).click();
    expect(await editorText(s.page)).toBe("first line\nparse_xmlnode_id here\nlast line\n");
    expect(await caret(s.page)).toEqual([27, 27]);
    expect(await scope(s.page)).toBe("document");
    await pick(s.page, "Case", "upper");
    await s.page.getByRole("button", { name: "Replace" }).click();
    expect(await editorText(s.page)).toBe("FIRST LINE\nPARSE_XMLNODE_ID HERE\nLAST LINE\n");
  });

  it("Replace after a tab switch and back puts the result in the range it was made from", async () => {
    await newTabWith(s.page, "keep parseXML keep", 8, 5);
    await openConvert(s.page);
    await pick(s.page, "Case", "snake");
    await s.page.locator(".tabstrip .tab").first().click();
    await s.page.locator(".tabstrip .tab").nth(1).click();
    expect(await scope(s.page)).toBe("document");
    expect(await caret(s.page)).toEqual([0, 0]);
    await s.page.getByRole("button", { name: "Replace" }).click();
    expect(await editorText(s.page)).toBe("keep parse_xml keep");
    expect(await caret(s.page)).toEqual([14, 14]);
  });

  it("after Format Document from the menu the panel's scope is the caret the text area shows", async () => {
    await newTabWith(s.page, "alpha beta   ", 4, 3);
    await openConvert(s.page);
    expect(await scope(s.page)).toBe("selection · 4 chars");
    await menuItem(s.page, "Format", "Format Document");
    await expect.poll(() => editorText(s.page)).toBe("alpha beta\n");
    await expect.poll(() => scope(s.page)).toBe("document");
  });

  it("after Replace All in the find bar the panel's scope is the caret the text area shows", async () => {
    await newTabWith(s.page, "aa bb aa", 2);
    await openConvert(s.page);
    expect(await scope(s.page)).toBe("selection · 2 chars");
    await menuItem(s.page, "Edit", "Replace");
    await s.page.locator(".findbar .find-input").first().fill("bb");
    await s.page.locator('.findbar input[placeholder="Replace"]').fill("c");
    await s.page.locator('button[title="Replace all"]').click();
    await expect.poll(() => editorText(s.page)).toBe("aa c aa");
    await expect.poll(() => scope(s.page)).toBe("document");
  });

  it("opens the result in the next untitled tab, dirty and active", async () => {
    await newTabWith(s.page, "b\na");
    await openConvert(s.page);
    expect(await s.page.locator(".phead-scope").textContent()).toBe("document");
    await pick(s.page, "Lines", "sort lines");
    expect(await pressForToast(s.page, "New tab")).toBe("Opened in new tab");
    expect(await tabStrip(s.page)).toEqual(["App.tsx", "untitled-1.txt•", "untitled-2.txt*•"]);
    expect(await editorText(s.page)).toBe("a\nb\n");
  });

  it("a press on an entry picks it and leaves the focus in the field; Copy shows its toast", async () => {
    await openConvert(s.page);
    const field = s.page.getByPlaceholder("Encode / Decode", { exact: true });
    await field.click();
    await s.page.locator(".conv-opt", { hasText: "Hex Encode" }).click();
    expect(await field.evaluate((el) => document.activeElement === el)).toBe(true);
    expect(await s.page.locator(".conv-drop").count()).toBe(0);
    expect(await s.page.locator(".conv-result-head").textContent()).toBe("Hex Encode");
    expect(await pressForToast(s.page, "Copy")).toBe("Copied");
  });

  it.each([
    ["Hash", "sha-256", "SHA-256", "Error: available in the app"],
    ["Encode / Decode", "hex decode", "Hex Decode", "Error: odd number of hex digits"],
  ])("%s %s shows the failure in the error box", async (group, filter, head, error) => {
    await newTabWith(s.page, "abc");
    await openConvert(s.page);
    await pick(s.page, group, filter);
    expect(await s.page.locator(".conv-result-head").textContent()).toBe(head);
    expect(await s.page.locator(".conv-error").textContent()).toBe(error);
    expect(await s.page.locator(".conv-preview, .conv-actions").count()).toBe(0);
  });

  it("offers the Format group for a JSON selection in another language, and its conversions need the app", async () => {
    await newTabWith(s.page, 'x {"a": 1}', 8);
    await openConvert(s.page);
    await s.page.getByPlaceholder("Format", { exact: true }).click();
    expect(await s.page.locator(".conv-opt").allTextContents()).toEqual(["YAML", "TOML", "Minify"]);
    await s.page.keyboard.press("ArrowDown");
    await s.page.keyboard.press("ArrowDown");
    await s.page.keyboard.press("Enter");
    expect(await preview(s.page)).toBe('{"a":1}');
    await pick(s.page, "Format", "yaml");
    expect(await s.page.locator(".conv-error").textContent()).toBe("Error: available in the app");
    // Without a selection the document is plain prose: no Format group.
    await s.page.locator(".ed-ta").press("End");
    await s.page.keyboard.type(" and more");
    await expect.poll(() => s.page.getByPlaceholder("Format", { exact: true }).count()).toBe(0);
  });

  it("a filter that matches nothing hides the list and Enter picks nothing; the panel's ✕ closes it", async () => {
    await openConvert(s.page);
    await s.page.getByPlaceholder("Case", { exact: true }).click();
    await expect.poll(() => s.page.locator(".conv-opt").count()).toBe(6);
    await s.page.keyboard.type("zzz");
    expect(await s.page.locator(".conv-drop").count()).toBe(0);
    await s.page.keyboard.press("Enter");
    expect(await s.page.locator(".conv-result").count()).toBe(0);
    await s.page.locator(".phead-x").click();
    expect(await s.page.locator(".rpanel").count()).toBe(0);
  });
});

describe("commands without the panel", () => {
  it.each([
    ["SHA-256 Hash", "abc", "Convert failed — Error: available in the app", "abc"],
    ["Base64 Decode", "aGk=", "Replaced", "hi"],
  ])("%s on the document", async (item, text, shown, after) => {
    await newTabWith(s.page, text);
    expect(await toastAfter(s.page, () => menuItem(s.page, "Convert", item))).toBe(shown);
    expect(await editorText(s.page)).toBe(after);
    expect(await s.page.locator(".rpanel").count()).toBe(0);
  });

  it("Base64 Decode twice on a selection: the second run takes the document, whose decoding fails", async () => {
    await newTabWith(s.page, "aGk= words", 4, 6);
    await menuItem(s.page, "Convert", "Base64 Decode");
    await expect.poll(() => editorText(s.page)).toBe("hi words");
    expect(await caret(s.page)).toEqual([2, 2]);
    expect(await toastAfter(s.page, () => menuItem(s.page, "Convert", "Base64 Decode"))).toMatch(/^Convert failed — /);
    expect(await editorText(s.page)).toBe("hi words");
  });

  it("Convert… opens the panel and Lint Settings… needs the desktop app", async () => {
    await menuItem(s.page, "Convert", "Convert…");
    expect(await s.page.locator(".rpanel").count()).toBe(1);
    expect(await toastAfter(s.page, () => menuItem(s.page, "Format", "Lint Settings…"))).toBe("Lint settings need the desktop app");
    expect(await s.page.locator(".lint-settings").count()).toBe(0);
  });
});
