// The product page in browser preview: first start, tabs, closing, the dirty mark and its question.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { closeTabAt, editorText, openApp, stored, tabStrip, type Session } from "./app";

let s: Session;
afterEach(async () => s?.close());

const SAMPLE =
  'import { useMemo } from "react";\n\nexport function total(files: File[]) {\n  return files.reduce((n, f) => n + f.size, 0);\n}';

describe("first start", () => {
  beforeEach(async () => {
    s = await openApp();
  });

  it("shows the sample tab and writes the three defaults", async () => {
    expect(await tabStrip(s.page)).toEqual(["App.tsx*"]);
    expect(await editorText(s.page)).toBe(SAMPLE);
    expect(await s.page.locator(".ed-hl .r-kw").first().textContent()).toBe("import");
    expect(await stored(s.page)).toEqual({ "zelvora-theme": "cobalt", "zelvora-zoom": "1", "zelvora-dock-w": "220" });
    expect(await s.page.evaluate(() => document.documentElement.dataset.theme)).toBe("cobalt");
  });
});

describe("tabs", () => {
  beforeEach(async () => {
    s = await openApp();
  });
  const plus = () => s.page.locator(".tab-plus").click();

  it("new tabs are numbered and become active", async () => {
    await plus();
    await plus();
    expect(await tabStrip(s.page)).toEqual(["App.tsx", "untitled-1.txt", "untitled-2.txt*"]);
    expect(await editorText(s.page)).toBe("");
  });

  it("closing the active third of five tabs activates the fifth", async () => {
    for (let i = 0; i < 4; i++) await plus();
    await s.page.locator(".tabstrip .tab").nth(2).click();
    await closeTabAt(s.page, 2);
    expect(await tabStrip(s.page)).toEqual(["App.tsx", "untitled-1.txt", "untitled-3.txt", "untitled-4.txt*"]);
  });

  it("closing an inactive tab keeps the active one", async () => {
    await plus();
    await closeTabAt(s.page, 0);
    expect(await tabStrip(s.page)).toEqual(["untitled-1.txt*"]);
  });

  it("closing the last tab leaves a clean untitled-1.txt, and the next new file is untitled-1.txt too", async () => {
    await closeTabAt(s.page, 0);
    expect(await tabStrip(s.page)).toEqual(["untitled-1.txt*"]);
    expect(await editorText(s.page)).toBe("");
    await plus();
    expect(await tabStrip(s.page)).toEqual(["untitled-1.txt", "untitled-1.txt*"]);
  });

  it("an edit marks the tab dirty, and closing it asks first", async () => {
    await s.page.locator(".ed-ta").click();
    await s.page.keyboard.type("x");
    expect(await tabStrip(s.page)).toEqual(["App.tsx*•"]);
    const asked: string[] = [];
    let answer = false;
    s.page.on("dialog", (d) => {
      asked.push(`${d.type()}: ${d.message()}`);
      void (answer ? d.accept() : d.dismiss());
    });
    await closeTabAt(s.page, 0);
    expect(await tabStrip(s.page)).toEqual(["App.tsx*•"]);
    answer = true;
    await closeTabAt(s.page, 0);
    expect(await tabStrip(s.page)).toEqual(["untitled-1.txt*"]);
    expect(asked).toEqual(Array(2).fill('confirm: "App.tsx" has unsaved changes. Close without saving?'));
  });
});

describe("stored view settings at start", () => {
  it.each([
    [{ "zelvora-zoom": "1.25" }, "16px", "26px", false],
    [{ "zelvora-zoom": "2" }, "13px", "21px", false],
    [{ "zelvora-zoom": "0.7", "zelvora-wrap": "1" }, "9px", "15px", true],
    [{ "zelvora-wrap": "true" }, "13px", "21px", false],
  ])("%o gives font %s, line %s, wrap %s", async (storage, fs, lh, wrap) => {
    s = await openApp({ storage });
    const got = await s.page.evaluate(() => {
      const st = document.documentElement.style;
      return [st.getPropertyValue("--ed-fs"), st.getPropertyValue("--ed-lh"), !!document.querySelector(".ed-main.wrap")];
    });
    expect(got).toEqual([fs, lh, wrap]);
    // The line height reaches the editor's rows.
    expect(await s.page.$eval(".ed-ln", (el) => getComputedStyle(el).height)).toBe(lh);
  });
});
