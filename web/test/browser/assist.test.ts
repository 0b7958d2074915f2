// The assistant's commands in browser preview: the settings work without the desktop app, the key
// stays out of web storage, and the requests refuse with a toast.
import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { openApp, stored, toastAfter, type Session } from "./app";
import { keys } from "./harness";

let s: Session;
afterEach(async () => s?.close());

const menuItem = async (page: Page, menu: string, item: string) => {
  await page.locator(".menubar .menu", { hasText: menu }).click();
  await page.locator(".menu-item", { hasText: item }).click();
};

const fields = (page: Page) => page.$$eval(".as-field input", (inputs) => inputs.map((i) => (i as HTMLInputElement).value));

const NEEDS_DESKTOP = "AI Assist needs the desktop app";

describe("assistant in browser preview", () => {
  it("saves the settings from the Assist menu without the key; the key holds until the page is loaded again", async () => {
    s = await openApp();
    await menuItem(s.page, "Assist", "AI Assist Settings…");
    const key = s.page.getByPlaceholder("(none for local)");
    await key.fill("sk-local");
    // Another provider's host does not take the key meant for the first one.
    await s.page.locator(".as-preset", { hasText: "DeepSeek" }).click();
    expect(await key.inputValue()).toBe("");
    await key.fill("sk-browser-9");
    await s.page.locator(".as-field input[type=number]").fill("0.7");
    expect(await toastAfter(s.page, () => s.page.locator(".as-actions .btn.pri").click())).toBe(
      `API key kept for this session only — ${NEEDS_DESKTOP}`,
    );
    expect(await s.page.locator(".assist-settings").count()).toBe(0);
    const entry = JSON.parse((await stored(s.page))["zelvora-assist"]);
    expect(entry).toEqual({ base_url: "https://api.deepseek.com", model: "deepseek-coder", temperature: 0.7 });
    expect(JSON.stringify(await stored(s.page))).not.toContain("sk-browser-9");

    await menuItem(s.page, "Assist", "AI Assist Settings…");
    expect(await fields(s.page)).toEqual(["https://api.deepseek.com", "deepseek-coder", "sk-browser-9", "0.7"]);
    await s.page.reload();
    await s.page.waitForSelector(".ed-ta");
    await menuItem(s.page, "Assist", "AI Assist Settings…");
    expect(await fields(s.page)).toEqual(["https://api.deepseek.com", "deepseek-coder", "", "0.7"]);
  });

  it.each([
    ["Explain Selection from the menu", "menu", "Explain Selection"],
    ["Fix with AI from the menu", "menu", "Fix with AI"],
    ["Edit with AI… from the menu", "menu", "Edit with AI…"],
    ["Mod+E", "keys", "Control+e"],
    ["Mod+Shift+E", "keys", "Control+Shift+E"],
    ["Mod+I", "keys", "Control+i"],
  ])("%s refuses outside the desktop app and opens nothing", async (_, how, what) => {
    s = await openApp();
    await s.page.locator(".ed-ta").click();
    const shown = await toastAfter(s.page, () => (how === "menu" ? menuItem(s.page, "Assist", what) : keys(s.page, what)));
    expect(shown).toBe(NEEDS_DESKTOP);
    expect(await s.page.locator(".assist-pop, .assist-edit").count()).toBe(0);
  });
});
