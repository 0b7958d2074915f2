// The frame in browser preview: the bars' texts, themes, the tab strip's marks, the dock and its
// width, the outline, the convert toggles and the add-package chip.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { openApp, stored, tabStrip, toastAfter, type Session } from "./app";

let s: Session;
afterEach(async () => s?.close());

const texts = (page: Page, sel: string) => page.$$eval(sel, (els) => els.map((e) => e.textContent));
const has = (page: Page, sel: string) => page.$(sel).then((e) => e !== null);
const box = async (page: Page, sel: string) => (await page.locator(sel).boundingBox())!;

describe("first start", () => {
  it("the bars show the sample tab, the dock its open tabs", async () => {
    s = await openApp();
    expect(await texts(s.page, ".status .st")).toEqual(["unsaved", "UTF-8", "LF", "saved", "TypeScript React", "cobalt"]);
    expect(await texts(s.page, ".opts .chip")).toEqual(["TypeScript React▾", "LF", "UTF-8", "Spaces: 2"]);
    expect(await s.page.textContent(".opts .muted.small")).toBe("5 lines");
    expect(await has(s.page, ".chip-add")).toBe(false);
    expect(await s.page.getAttribute(".tabstrip .tab", "title")).toBe("App.tsx");
    expect(await s.page.getAttribute(".tab-plus", "title")).toBe("New file (⌘N)");
    expect(await texts(s.page, ".rail .rl.on")).toHaveLength(1);
    expect(await s.page.getAttribute(".rail .rl.on", "title")).toBe("Files");
    expect(await texts(s.page, ".dock .dock-head")).toEqual(["Files"]);
    expect(await texts(s.page, ".dock-body > *")).toEqual(["Open tabs", "App.tsx", "Open a folder in the app."]);
    expect(await has(s.page, ".dock-body .trow.on")).toBe(true);
  });
});

describe("themes", () => {
  const look = (page: Page) =>
    page.evaluate(() => {
      const html = document.documentElement;
      const kw = document.querySelector(".ed-hl .r-kw")!;
      return {
        attr: html.dataset.theme,
        bg: getComputedStyle(document.body).backgroundColor,
        scheme: getComputedStyle(html).colorScheme,
        keyword: getComputedStyle(kw).color,
        theme: document.querySelector(".status .st.branded")!.textContent,
      };
    });

  it.each([
    ["", "cobalt", "rgb(10, 16, 48)", "dark", "rgb(59, 107, 255)"],
    ["arctic", "arctic", "rgb(238, 243, 247)", "light", "rgb(63, 143, 191)"],
    ["rosepine", "rosepine", "rgb(25, 23, 36)", "dark", "rgb(235, 188, 186)"],
    // No theme has this id: the root rule's palette shows, and no color-scheme is set.
    ["no-such-theme", "no-such-theme", "rgb(12, 17, 30)", "normal", "rgb(122, 162, 255)"],
  ])("stored \"%s\" shows %s", async (storedTheme, id, bg, scheme, keyword) => {
    s = await openApp({ storage: { "zelvora-theme": storedTheme } });
    expect(await look(s.page)).toEqual({ attr: id, bg, scheme, keyword, theme: id });
  });

  it("the built rules give an engine without color-mix each theme's mixes as plain colours", async () => {
    // The mixes as the theme rules write them, and the plain values the build puts in the rules
    // themselves (the mixed forms sit in @supports rules that such an engine skips).
    const source = readFileSync(join(import.meta.dirname, "../../workbench/themes.css"), "utf8");
    const mixes = [...source.matchAll(/html\[data-theme=(\w+)\]\s*\{([^}]*)\}/g)].map(([, id, body]) =>
      [id, MIXED.map((v) => body.match(new RegExp(`${v}:\\s*([^;]+);`))![1])] as const);
    s = await openApp();
    const found = await s.page.evaluate(({ mixes, vars }) => {
      const plain = new Map<string, string[]>();
      for (const sheet of document.styleSheets)
        for (const r of sheet.cssRules)
          if (r instanceof CSSStyleRule && r.selectorText.startsWith("html[data-theme="))
            plain.set(r.selectorText.replace(/\W*\]$/, "").replace(/^.*\W/, ""), vars.map((v) => r.style.getPropertyValue(v).trim()));
      // Both through the engine's computed colour, in sRGB.
      const probe = document.body.appendChild(document.createElement("i"));
      const rgba = (colour: string) => {
        probe.style.color = "";
        probe.style.color = colour;
        return getComputedStyle(probe).color;
      };
      return mixes.map(([id, mixed]) => ({
        id,
        plain: (plain.get(id) ?? []).map(rgba),
        mixed: mixed.map((m) => rgba(`color(from ${m} srgb r g b / alpha)`)),
      }));
    }, { mixes, vars: MIXED });
    expect(found).toHaveLength(44);
    for (const { id, plain, mixed } of found) {
      MIXED.forEach((v, i) => {
        const [got, want] = [channels(plain[i]), channels(mixed[i])];
        const off = want.map((w, k) => Math.abs(Math.min(1, Math.max(0, w)) - got[k]));
        expect(Math.max(...off), `${id} ${v}: ${plain[i]} for ${mixed[i]}`).toBeLessThanOrEqual(1 / 255 + 1e-6);
      });
    }
  });
});

const MIXED = ["--line2", "--sel", "--cur"];

/** A computed colour as red, green, blue and alpha from 0 to 1: "rgba(59, 107, 255, 0.22)" or "color(srgb 0.2 0.4 1 / 0.22)". */
function channels(computed: string): number[] {
  const srgb = computed.match(/^color\(srgb ([-\d.e]+) ([-\d.e]+) ([-\d.e]+)(?: \/ ([\d.e]+))?\)$/);
  if (srgb) return [srgb[1], srgb[2], srgb[3], srgb[4] ?? "1"].map(Number);
  const rgb = computed.match(/^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/);
  if (!rgb) throw new Error(`not a plain colour: ${computed}`);
  return [...[rgb[1], rgb[2], rgb[3]].map((c) => Number(c) / 255), Number(rgb[4] ?? "1")];
}

describe("tab strip", () => {
  it("a dirty tab shows its dot in place of the close mark until hovered", async () => {
    s = await openApp();
    await s.page.locator(".ed-ta").click();
    await s.page.keyboard.type("x");
    const marks = () =>
      s.page.$eval(".tabstrip .tab", (t) =>
        [".tab-dirty", ".tab-x"].map((c) => getComputedStyle(t.querySelector(c)!).display !== "none"),
      );
    await s.page.mouse.move(600, 400);
    expect(await marks()).toEqual([true, false]);
    await s.page.locator(".tabstrip .tab").hover();
    expect(await marks()).toEqual([false, true]);
    expect(await s.page.$eval(".status .st:nth-child(4)", (e) => e.textContent)).toBe("● modified");
    expect(await texts(s.page, ".trow-badge")).toEqual(["●"]);
  });

  it("with many tabs only the strip scrolls", async () => {
    s = await openApp();
    for (let i = 0; i < 30; i++) await s.page.locator(".tab-plus").click();
    const m = await s.page.evaluate(() => {
      const strip = document.querySelector(".tabstrip")!;
      const doc = document.scrollingElement!;
      return [strip.scrollWidth > strip.clientWidth, doc.scrollWidth === doc.clientWidth, doc.scrollHeight === doc.clientHeight];
    });
    expect(m).toEqual([true, true, true]);
    expect((await tabStrip(s.page)).at(-1)).toBe("untitled-30.txt*");
  });
});

describe("side dock", () => {
  const dockWidth = () => s.page.$eval(".dock", (e) => e.getBoundingClientRect().width);
  async function drag(dx: number) {
    const r = await box(s.page, ".dock-resizer");
    const x = r.x + r.width / 2, y = r.y + 100;
    await s.page.mouse.move(x, y);
    await s.page.mouse.down();
    await s.page.mouse.move(x + dx / 2, y);
    await s.page.mouse.move(x + dx, y);
    await s.page.mouse.up();
  }

  it("drags to both clamps, storing each width", async () => {
    s = await openApp();
    expect(await dockWidth()).toBe(220);
    await drag(500);
    expect(await dockWidth()).toBe(560);
    expect((await stored(s.page))["zelvora-dock-w"]).toBe("560");
    await drag(-600);
    expect(await dockWidth()).toBe(140);
    expect((await stored(s.page))["zelvora-dock-w"]).toBe("140");
    expect(await s.page.evaluate(() => document.body.style.cursor)).toBe("");
  });

  it.each([
    ["139", 220],
    ["140", 140],
    ["560", 560],
    ["561", 220],
    ["wide", 220],
  ])("a stored width of %s shows %d", async (w, shown) => {
    s = await openApp({ storage: { "zelvora-dock-w": w } });
    expect(await dockWidth()).toBe(shown);
  });

  it("the rail switches and closes the dock", async () => {
    s = await openApp();
    const rail = (title: string) => s.page.locator(`.rail .rl[title="${title}"]`);
    await rail("Outline").click();
    expect(await texts(s.page, ".dock .dock-head")).toEqual(["Outline"]);
    await rail("Outline").click();
    expect([await has(s.page, ".dock"), await has(s.page, ".dock-resizer"), await has(s.page, ".rl.on")]).toEqual([false, false, false]);
    // The editor region starts right after the rail.
    expect((await box(s.page, ".edwrap")).x).toBe((await box(s.page, ".rail")).width);
    await rail("Files").click();
    expect(await texts(s.page, ".dock .dock-head")).toEqual(["Files"]);
  });

  it("the outline lists the sample's function and each click puts the caret on its line", async () => {
    s = await openApp();
    await s.page.locator('.rail .rl[title="Outline"]').click();
    expect(await texts(s.page, ".dock-body .trow > *")).toEqual(["ƒ", "total", "fn"]);
    expect(await s.page.getAttribute(".dock-body .tw.kind", "data-kind")).toBe("fn");
    const caret = () =>
      s.page.evaluate(() => {
        const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
        return [document.activeElement === ta, ta.selectionStart, ta.selectionEnd];
      });
    const lineTwo = 'import { useMemo } from "react";\n\n'.length;
    await s.page.locator(".dock-body .trow").click();
    await s.page.waitForFunction(() => document.activeElement?.classList.contains("ed-ta"));
    expect(await caret()).toEqual([true, lineTwo, lineTwo]);
    await s.page.keyboard.press("ArrowDown");
    await s.page.locator(".dock-body .trow").click();
    await s.page.waitForFunction((n) => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart === n, lineTwo);
    // The outline follows the text once the typing pauses.
    await s.page.keyboard.type("class Shape {}\n");
    await s.page.waitForFunction(
      () => [...document.querySelectorAll(".dock-body .trow-name")].map((e) => e.textContent).join() === "Shape,total",
    );
  });

  it("a language without rules shows no symbols", async () => {
    s = await openApp();
    await s.page.locator(".tab-plus").click();
    await s.page.locator('.rail .rl[title="Outline"]').click();
    expect(await texts(s.page, ".dock-body")).toEqual(["No symbols."]);
  });
});

describe("convert and format", () => {
  it("the options bar's button and the rail item toggle one panel, both marked while it is open", async () => {
    s = await openApp();
    const marked = () =>
      Promise.all([has(s.page, ".opts .icon-btn.on"), has(s.page, '.rail .rl.on[title="Convert"]'), has(s.page, ".rpanel")]);
    const before = (await box(s.page, ".edwrap")).width;
    await s.page.locator(".opts .icon-btn").click();
    expect(await marked()).toEqual([true, true, true]);
    expect(before - (await box(s.page, ".edwrap")).width).toBe(268);
    await s.page.locator('.rail .rl[title="Convert"]').click();
    expect(await marked()).toEqual([false, false, false]);
  });

  it("Format formats the document in the preview", async () => {
    s = await openApp();
    const shown = await toastAfter(s.page, () => s.page.locator(".opts .btn", { hasText: "Format" }).click());
    expect(shown).toMatch(/^(Formatted with .* \(preview\)|Already formatted \(.*\))$/);
  });
});

describe("language packages", () => {
  const row = (name: string) => s.page.locator(".lp-row", { has: s.page.locator(".lp-row-name", { hasText: name }) });
  const coloured = () => has(s.page, ".ed-hl .r-kw");

  it("removing JavaScript & TypeScript makes the sample plain and offers the chip; adding it back puts it last", async () => {
    s = await openApp();
    expect(await coloured()).toBe(true);
    await s.page.locator(".menubar .menu", { hasText: "View" }).click();
    await s.page.locator(".menu-item", { hasText: "Language Packages…" }).click();
    expect(await s.page.textContent(".lp-panel-sub")).toBe("17 of 17 installed");
    await row("JavaScript & TypeScript").locator("button").click();
    expect(await s.page.textContent(".lp-panel-sub")).toBe("16 of 17 installed");
    expect(await row("JavaScript & TypeScript").locator("button").getAttribute("class")).toBe("lp-add");
    expect(await coloured()).toBe(false);
    expect(await s.page.textContent(".chip-add")).toBe("+ Add JavaScript & TypeScript");
    // The panel stays open until its close button.
    await row("JavaScript & TypeScript").locator("button", { hasText: "Add" }).click();
    expect(await has(s.page, ".chip-add")).toBe(false);
    expect(JSON.parse((await stored(s.page))["zelvora-langpacks"]).at(-1)).toBe("typescript");
    await s.page.locator(".lp-dismiss").click();
    expect(await has(s.page, ".lp-overlay")).toBe(false);
  });
});

describe("add-package chip", () => {
  it("adds back the active tab's removed package, last in the stored list", async () => {
    s = await openApp({ storage: { "zelvora-langpacks": '["json","python"]' } });
    const chip = s.page.locator(".chip-add");
    expect(await chip.textContent()).toBe("+ Add JavaScript & TypeScript");
    expect(await chip.getAttribute("title")).toBe("Add the JavaScript & TypeScript language package");
    await chip.click();
    expect(await has(s.page, ".chip-add")).toBe(false);
    expect((await stored(s.page))["zelvora-langpacks"]).toBe('["json","python","typescript"]');
  });

  it("an untitled .txt tab belongs to no package", async () => {
    s = await openApp({ storage: { "zelvora-langpacks": "[]" } });
    expect(await has(s.page, ".chip-add")).toBe(true);
    await s.page.locator(".tab-plus").click();
    expect(await has(s.page, ".chip-add")).toBe(false);
  });
});
