// The global shortcuts, the menu bar and the command palette of the product page in browser preview.
import type { Page } from "playwright-core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { editorText, openApp, stored, tabStrip, type Session } from "./app";
import { keys } from "./harness";

let s: Session;
beforeEach(async () => {
  s = await openApp();
});
afterEach(async () => s?.close());

/** What the keys can change, read off the page. */
const view = (page: Page) =>
  page.evaluate(() => ({
    text: document.querySelector<HTMLTextAreaElement>(".ed-ta")!.value,
    tabs: document.querySelectorAll(".tabstrip .tab").length,
    palette: !!document.querySelector(".palette"),
    goto: document.querySelector<HTMLInputElement>(".goto-input")?.value ?? null,
    find: document.querySelector(".find-count")?.textContent ?? null,
    wrap: !!document.querySelector(".ed-main.wrap"),
    focus: document.activeElement?.closest(".pal-in") ? "palette" : document.activeElement?.matches(".ed-ta") ? "editor" : "",
  }));

const focusEditor = (page: Page) => page.locator(".ed-ta").click();

describe("global shortcuts", () => {
  // Keys pressed with the editor focused; then the page's state and the tab strip.
  it.each([
    ["Mod+K opens the palette", "Control+k", { palette: true, focus: "palette" }],
    ["Mod+K in the palette's own input closes it", "Control+k Control+k", { palette: false, focus: "editor" }],
    ["Ctrl+G with the find bar open opens go to line empty", "Control+f o Control+g", { goto: "", find: "1 of 3" }],
    ["Ctrl+Shift+G opens go to line too", "Control+Shift+g", { goto: "" }],
    ["Cmd+G steps to the next match, Cmd+Shift+G back past the first", "Control+f o Meta+g Meta+Shift+g Meta+Shift+g", { find: "3 of 3" }],
    [
      "keys typed in the go-to-line input do nothing",
      "Control+g Control+s Control+k Control+n Alt+z Control+Equal",
      { goto: "", palette: false, wrap: false, tabs: 1 },
    ],
    ["Mod+Shift+K deletes the line and leaves the palette closed", "Control+Shift+K", { text: "two\nfor", palette: false }],
  ])("%s", async (_, seq, expected) => {
    await focusEditor(s.page);
    await s.page.keyboard.press("Control+a");
    await s.page.keyboard.type("one\ntwo\nfor");
    await s.page.keyboard.press("Control+Home");
    await keys(s.page, seq);
    expect(await view(s.page)).toMatchObject(expected);
  });

  it.each([
    ["Mod+5 with three tabs does nothing", "Control+5", ["App.tsx", "untitled-1.txt", "untitled-2.txt*"]],
    ["Mod+1 activates the first tab", "Control+1", ["App.tsx*", "untitled-1.txt", "untitled-2.txt"]],
    ["Ctrl+Tab on the last tab activates the first", "Control+Tab", ["App.tsx*", "untitled-1.txt", "untitled-2.txt"]],
    ["Ctrl+Shift+Tab on the first activates the last", "Control+1 Control+Shift+Tab", ["App.tsx", "untitled-1.txt", "untitled-2.txt*"]],
    ["Mod+Shift+N makes a new file", "Control+Shift+N", ["App.tsx", "untitled-1.txt", "untitled-2.txt", "untitled-3.txt*"]],
    ["Mod+W closes the active tab", "Control+w", ["App.tsx", "untitled-1.txt*"]],
  ])("%s", async (_, seq, tabs) => {
    await focusEditor(s.page);
    await keys(s.page, "Control+n Control+n");
    await keys(s.page, seq);
    expect(await tabStrip(s.page)).toEqual(tabs);
  });

  it.each([
    ["x Control+z", ""],
    ["x Control+z Control+Shift+Z", "x"],
    ["x Control+z Control+y", "x"],
    ["x Control+Alt+z", ""],
  ])("undo and redo: %s gives %j", async (seq, text) => {
    await keys(s.page, "Control+n");
    await focusEditor(s.page);
    await keys(s.page, seq);
    expect(await editorText(s.page)).toBe(text);
  });

  it("zoom keys set the editor's font variables and row heights, and are stored", async () => {
    const sizes = () =>
      s.page.evaluate(() => {
        const st = document.documentElement.style;
        const row = document.querySelector(".ed-ln")!.getBoundingClientRect().height;
        return [st.getPropertyValue("--ed-fs"), st.getPropertyValue("--ed-lh"), row, localStorage.getItem("zelvora-zoom")];
      });
    await focusEditor(s.page);
    await keys(s.page, "Control+Equal ".repeat(7));
    expect(await sizes()).toEqual(["22px", "36px", 36, "1.7"]);
    await keys(s.page, "Control+Shift+Equal Control+Equal"); // "+" zooms in too; 1.8 is the most
    expect(await sizes()).toEqual(["23px", "38px", 38, "1.8"]);
    await keys(s.page, "Control+0");
    expect(await sizes()).toEqual(["13px", "21px", 21, "1"]);
    await keys(s.page, "Control+Minus ".repeat(4));
    expect(await sizes()).toEqual(["9px", "15px", 15, "0.7"]);
  });

  it.each([
    ["Alt+z", { text: "one two one", wrap: true }, 2],
    ["Alt+Shift+F", { text: "one two one\n" }, 0], // the preview's tidying adds the final line feed; its new text clears the cursors
  ])("with extra cursors %s types nothing and runs its command", async (key, expected, cursors) => {
    await focusEditor(s.page);
    await s.page.keyboard.press("Control+a");
    await s.page.keyboard.type("one two one");
    await keys(s.page, `Control+Home Control+d Control+d ${key}`);
    await expect.poll(() => view(s.page)).toMatchObject(expected);
    await expect.poll(() => s.page.evaluate(() => document.querySelectorAll(".ed-cursors .mc-sel").length)).toBe(cursors);
  });

  it("the wrap key wraps the editor and stores the switch", async () => {
    await focusEditor(s.page);
    await keys(s.page, "Alt+z");
    expect([(await view(s.page)).wrap, (await stored(s.page))["zelvora-wrap"]]).toEqual([true, "1"]);
    await keys(s.page, "Alt+z");
    expect([(await view(s.page)).wrap, (await stored(s.page))["zelvora-wrap"]]).toEqual([false, "0"]);
  });
});

/** The open menu's items as [title, key label, dimmed]; null while no menu is open. */
const openMenu = (page: Page) =>
  page.evaluate(() => {
    const drop = document.querySelector(".menu-drop");
    if (!drop) return null;
    const name = document.querySelector(".menu.on")!.textContent;
    const items = [...drop.querySelectorAll(".menu-item")].map((i) => [
      i.querySelector("span")!.textContent,
      i.querySelector("kbd")?.textContent ?? "",
      i.classList.contains("disabled"),
    ]);
    return { name, items };
  });

const menu = (page: Page, name: string) => page.locator(".menubar .menu", { hasText: name }).click();

describe("menu bar", () => {
  it("shows the File menu with the four file rows dimmed outside the desktop app", async () => {
    await menu(s.page, "File");
    expect(await openMenu(s.page)).toEqual({
      name: "File",
      items: [
        ["New File", "⌘N", false],
        ["Open File…", "⌘O", true],
        ["Open Folder…", "⇧⌘O", true],
        ["Save", "⌘S", true],
        ["Save As…", "⇧⌘S", true],
        ["Close Tab", "⌘W", false],
      ],
    });
  });

  it("opens, switches and closes menus by clicks and by a press outside the bar", async () => {
    await menu(s.page, "File");
    await s.page.locator(".menu-item", { hasText: "Save As…" }).click();
    expect((await openMenu(s.page))?.name).toBe("File"); // a dimmed row does nothing
    await s.page.locator(".menubar .menu", { hasText: "Format" }).hover();
    expect((await openMenu(s.page))?.name).toBe("File"); // hovering switches nothing
    await menu(s.page, "Edit");
    expect((await openMenu(s.page))?.name).toBe("Edit");
    await menu(s.page, "Edit");
    expect(await openMenu(s.page)).toBeNull();
    await menu(s.page, "View");
    await s.page.locator(".theme-sel").click();
    await s.page.keyboard.press("Escape");
    expect((await openMenu(s.page))?.name).toBe("View");
    await focusEditor(s.page);
    expect(await openMenu(s.page)).toBeNull();
  });

  it("runs an item and closes its menu; global keys leave the menu open", async () => {
    await menu(s.page, "File");
    await s.page.locator(".menu-item", { hasText: "New File" }).click();
    expect([await openMenu(s.page), await tabStrip(s.page)]).toEqual([null, ["App.tsx", "untitled-1.txt*"]]);
    await menu(s.page, "View");
    await keys(s.page, "Control+n");
    expect([(await openMenu(s.page))?.name, (await tabStrip(s.page)).length]).toEqual(["View", 3]);
  });

  it.each([
    ["File", "New File"],
    ["View", "Toggle Word Wrap"],
    ["View", "Zoom In"],
    ["Format", "Format Document"],
  ])("after %s › %s the typed keys reach the editor", async (name, item) => {
    await focusEditor(s.page);
    await keys(s.page, "Control+End");
    await menu(s.page, name);
    await s.page.locator(".menu-item", { hasText: item }).click();
    await s.page.keyboard.type("q");
    expect((await view(s.page)).focus).toBe("editor");
    await expect.poll(() => editorText(s.page)).toMatch(/q\n?$/);
  });

  it("names the active document with its unsaved mark", async () => {
    const name = () => s.page.evaluate(() => [document.querySelector(".tab-name")!.textContent, !!document.querySelector(".tab-name .dirty-dot")]);
    expect(await name()).toEqual(["App.tsx", false]);
    await focusEditor(s.page);
    await s.page.keyboard.type("x");
    expect(await name()).toEqual(["App.tsx", true]);
    expect(await s.page.locator(".dirty-dot").getAttribute("title")).toBe("Unsaved changes");
  });

  it("chooses the theme from groups in the order of the theme list", async () => {
    const groups = await s.page.$$eval(".theme-sel optgroup", (gs) => gs.map((g) => g.getAttribute("label")));
    expect(groups).toEqual(["Dark", "Extreme & Retro", "Light & Clean", "Vibrant", "Elegant & Editorial"]);
    expect(await s.page.locator(".theme-sel").inputValue()).toBe("cobalt");
    await s.page.locator(".theme-sel").selectOption("dracula");
    expect(await s.page.evaluate(() => document.documentElement.dataset.theme)).toBe("dracula");
    expect((await stored(s.page))["zelvora-theme"]).toBe("dracula");
    expect(await s.page.textContent(".status .st.branded")).toBe("dracula");
  });

  it("shows no theme chosen for a stored id that names none, and choosing the first theme applies it", async () => {
    await s.close();
    s = await openApp({ storage: { "zelvora-theme": "no-such-theme" } });
    const select = s.page.locator(".theme-sel");
    const shown = () => select.evaluate((e: HTMLSelectElement) => [e.value, e.selectedOptions[0]?.textContent ?? null]);
    expect(await shown()).toEqual(["", ""]);
    await select.focus();
    await s.page.keyboard.press("ArrowDown"); // the first theme, as a user steps to it
    expect(await shown()).toEqual(["abyss", "Abyss"]);
    expect(await s.page.evaluate(() => document.documentElement.dataset.theme)).toBe("abyss");
    expect((await stored(s.page))["zelvora-theme"]).toBe("abyss");
  });
});

/** The palette's rows as "Cat title [key]", the highlighted one marked ">" and dimmed ones "~". */
const rows = (page: Page) =>
  page.$$eval(".pal-list .prowc", (list) =>
    list.map((r) => {
      const kbd = r.querySelector("kbd")?.textContent;
      const mark = (r.classList.contains("on") ? ">" : "") + (r.classList.contains("disabled") ? "~" : "");
      return `${mark ? mark + " " : ""}${r.querySelector(".cat")!.textContent} ${r.querySelector(".lbl")!.textContent}${kbd ? ` [${kbd}]` : ""}`;
    }),
  );

const query = () => s.page.locator(".pal-in input");

describe("command palette", () => {
  it("filters by score, moves the highlight within the list and runs the highlighted row", async () => {
    await s.page.locator(".cmdk").click();
    expect(await s.page.evaluate(() => document.activeElement === document.querySelector(".pal-in input"))).toBe(true);
    expect(await rows(s.page)).toHaveLength(33);
    await s.page.keyboard.type("zo");
    expect(await rows(s.page)).toEqual(["> View Zoom In [⌘+]", "View Zoom Out [⌘−]", "View Reset Zoom [⌘0]"]);
    await keys(s.page, "ArrowUp ArrowDown ArrowDown ArrowDown ArrowDown");
    expect((await rows(s.page))[2]).toBe("> View Reset Zoom [⌘0]");
    await s.page.keyboard.type("m"); // any change of the query goes back to the first row
    expect(await rows(s.page)).toEqual(["> View Zoom In [⌘+]", "View Zoom Out [⌘−]", "View Reset Zoom [⌘0]"]);
    await keys(s.page, "ArrowDown");
    await keys(s.page, "Enter");
    expect(await s.page.locator(".palette").count()).toBe(0);
    expect((await stored(s.page))["zelvora-zoom"]).toBe("0.9");
  });

  it("keeps the row highlighted by the arrows in view", async () => {
    await keys(s.page, "Control+k");
    await keys(s.page, "ArrowDown ".repeat(20));
    const seen = await s.page.evaluate(() => {
      const list = document.querySelector(".pal-list")!.getBoundingClientRect();
      const row = document.querySelector(".prowc.on")!.getBoundingClientRect();
      return [document.querySelector(".prowc.on .lbl")!.textContent, row.top >= list.top && row.bottom <= list.bottom];
    });
    expect(seen).toEqual(["Format on Save: Off", true]);
  });

  it("leaves the highlight to a pointer that moves, not to one resting where the list appears", async () => {
    const on = () => s.page.$eval(".pal-list", (l) => [...l.children].findIndex((r) => r.classList.contains("on")));
    // The pointer rests over the fourth row's place, then the palette opens under it.
    await keys(s.page, "Control+k");
    const r = (await s.page.locator(".prowc").nth(3).boundingBox())!;
    await keys(s.page, "Escape");
    await s.page.mouse.move(r.x + 40, r.y + r.height / 2);
    await keys(s.page, "Control+k");
    expect(await on()).toBe(0);
    await s.page.keyboard.type("e");
    expect(await s.page.$eval(".prowc.on .lbl", (e) => e.textContent)).toBe("Explain Selection");
    await keys(s.page, "Backspace");
    const seen = [];
    for (let i = 0; i < 20; i++) {
      await keys(s.page, "ArrowDown");
      seen.push(await on());
    }
    expect(seen).toEqual(Array.from({ length: 20 }, (_, i) => i + 1));
    // A real move highlights the row under the pointer.
    await s.page.mouse.move(r.x + 60, r.y + r.height / 2);
    const under = await s.page.evaluate(([x, y]) => document.elementFromPoint(x, y)!.closest(".prowc")!.textContent, [r.x + 60, r.y + r.height / 2]);
    expect(await s.page.$eval(".prowc.on", (e) => e.textContent)).toBe(under);
  });

  it("keeps the focus in its input after clicks in the box off the input and after Tab", async () => {
    await keys(s.page, "Control+k");
    await s.page.keyboard.type("save");
    for (const target of [".pal-foot", ".pal-in kbd", ".prowc.disabled"]) {
      await s.page.locator(target).first().click();
      expect([target, (await view(s.page)).focus]).toEqual([target, "palette"]);
    }
    await keys(s.page, "Tab Shift+Tab");
    expect((await view(s.page)).focus).toBe("palette");
    await keys(s.page, "Escape");
    expect((await view(s.page)).palette).toBe(false);
  });

  it.each([
    ["View", "Language Packages…"],
    ["Assist", "AI Assist Settings…"],
  ])("Mod+K over the panel of %s › %s shows the palette above it, where the keys go", async (name, item) => {
    await menu(s.page, name);
    await s.page.locator(".menu-item", { hasText: item }).click();
    await keys(s.page, "Control+k");
    const seen = await s.page.evaluate(() => {
      const input = document.querySelector(".pal-in input")!;
      const r = input.getBoundingClientRect();
      return document.elementFromPoint(r.left + 10, r.top + r.height / 2) === input && document.activeElement === input;
    });
    expect(seen).toBe(true);
    await s.page.keyboard.type("new file");
    await keys(s.page, "Enter");
    expect(await tabStrip(s.page)).toEqual(["App.tsx", "untitled-1.txt*"]);
  });

  it("shows the no-match row, on which Enter does nothing", async () => {
    await keys(s.page, "Control+k");
    await s.page.keyboard.type("qqq");
    expect(await rows(s.page)).toEqual(["— No matching command"]);
    expect(await s.page.locator(".prowc .lbl.muted").count()).toBe(1);
    await keys(s.page, "ArrowDown Enter");
    expect(await rows(s.page)).toEqual(["— No matching command"]);
  });

  it("dims Save and leaves the palette open when it is run outside the desktop app", async () => {
    await keys(s.page, "Control+k");
    await s.page.keyboard.type("save");
    expect((await rows(s.page)).slice(0, 2)).toEqual([">~ File Save [⌘S]", "~ File Save As… [⇧⌘S]"]);
    await keys(s.page, "Enter");
    // The pointer moves the highlight; the click runs nothing.
    await s.page.locator(".prowc", { hasText: "Save As…" }).click();
    expect([await query().inputValue(), ...(await rows(s.page)).slice(0, 2)]).toEqual(
      ["save", "~ File Save [⌘S]", ">~ File Save As… [⇧⌘S]"],
    );
  });

  it("runs a toggle row, stores the switch, and shows its new title at the next opening", async () => {
    await keys(s.page, "Control+k");
    await s.page.keyboard.type("format on");
    expect((await rows(s.page))[0]).toBe("> Format Format on Save: Off");
    await keys(s.page, "Enter");
    expect((await stored(s.page))["zelvora-format-on-save"]).toBe("1");
    await keys(s.page, "Control+k");
    expect(await query().inputValue()).toBe("");
    await s.page.keyboard.type("format on");
    expect((await rows(s.page))[0]).toBe("> Format Format on Save: On");
  });

  it("closes on Escape, on the shade and by a clicked row, and opens empty again", async () => {
    await focusEditor(s.page);
    await keys(s.page, "Control+k");
    await s.page.keyboard.type("undo");
    await keys(s.page, "Escape");
    expect(await view(s.page)).toMatchObject({ palette: false, focus: "editor" });
    await keys(s.page, "Control+k");
    expect(await query().inputValue()).toBe("");
    await s.page.mouse.click(5, 5); // on the shade, over the menu bar
    expect(await view(s.page)).toMatchObject({ palette: false });
    await keys(s.page, "Control+k");
    await s.page.locator(".prowc", { hasText: "Go to Line…" }).click();
    expect(await view(s.page)).toMatchObject({ palette: false, goto: "", focus: "" });
  });
});
