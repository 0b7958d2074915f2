// The workbench in the real window as a user meets it: the palette under a resting pointer, the
// focus after a menu command, failed opens from the folder tree, the frame in small windows and the
// save dialog's folder.
import { existsSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, until } from "../driver.mjs";
import { clickOn, hook, hooksReady, texts, typeKeysyms } from "../page.mjs";

const editorText = (drv) => drv.evaluate(`return document.querySelector(".ed-ta").value`);
const focusIs = (drv, selector) => drv.evaluate(`return !!document.activeElement?.matches(args[0])`, selector);
const highlighted = (drv) =>
  drv.evaluate(`const l = document.querySelector(".pal-list"); return l ? [...l.children].findIndex((r) => r.classList.contains("on")) : null;`);
const rectOf = (drv, selector) =>
  drv.evaluate(`const e = document.querySelector(args[0]); if (!e) return null; const r = e.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };`, selector);
const viewport = (drv) => drv.evaluate(`return [innerWidth, innerHeight]`);

/** A new untitled tab with the focus in the editor. */
async function newTab(drv) {
  await drv.press("n", ["Control"]);
  await until("the new tab", async () => (await editorText(drv)) === "");
  await clickOn(drv, ".ed-ta");
}

export const checks = [
  { name: "a pointer resting where the palette's list appears takes no highlight, and the arrows reach the lower rows", run: async (drv) => {
    await hooksReady(drv);
    await newTab(drv);
    await drv.press("k", ["Control"]);
    await until("the palette", () => drv.evaluate(`return document.querySelectorAll(".prowc").length > 20`));
    const row = await drv.evaluate(`const r = document.querySelectorAll(".prowc")[3].getBoundingClientRect(); return [r.left + 40, r.top + r.height / 2];`);
    await drv.press("Escape");
    await until("the palette to close", async () => (await highlighted(drv)) === null);
    // The click leaves the pointer there; the palette then opens under it.
    await drv.click(row[0], row[1]);
    await drv.press("k", ["Control"]);
    await until("the palette again", async () => (await highlighted(drv)) !== null);
    assertEq(await highlighted(drv), 0, "the highlight at opening");
    await drv.press("e");
    await until("the filtered list", () => drv.evaluate(`return document.querySelector(".pal-in input").value === "e"`));
    assertEq(await texts(drv, ".prowc.on .lbl"), ["Explain Selection"], "the highlight after typing");
    await drv.press("Backspace");
    const seen = [];
    for (let i = 0; i < 20; i++) {
      await drv.press("ArrowDown");
      seen.push(await highlighted(drv));
    }
    assertEq(seen, Array.from({ length: 20 }, (_, i) => i + 1), "the rows the arrows highlight");
    await drv.press("Escape");
  } },
  { name: "after a command run from a menu the typed keys reach the editor", run: async (drv) => {
    await hooksReady(drv);
    for (const [menu, item] of [["View", "Toggle Word Wrap"], ["File", "New File"]]) {
      await newTab(drv);
      await clickOn(drv, ".menubar .menu", menu);
      await clickOn(drv, ".menu-item > span", item);
      await until("the menu to close", () => drv.evaluate(`return !document.querySelector(".menu-drop")`));
      await drv.press("q");
      await until(`"q" typed after ${item}`, async () => (await editorText(drv)) === "q");
      assertEq(await focusIs(drv, ".ed-ta"), true, `the editor focused after ${item}`);
    }
  } },
  { name: "a link to a folder and a link loop in the folder tree say that the open failed", run: async (drv) => {
    const root = join(drv.home, "links");
    mkdirSync(join(root, "real"), { recursive: true });
    symlinkSync(join(root, "real"), join(root, "to-dir"));
    symlinkSync(join(root, "loop"), join(root, "loop"));
    await hooksReady(drv);
    const before = (await hook(drv, "tabs")).length;
    await hook(drv, "openFolder", root);
    await until("the listing", async () => JSON.stringify(await texts(drv, ".dock-body .trow-name")) === '["real","loop","to-dir"]');
    for (const name of ["to-dir", "loop"]) {
      await clickOn(drv, ".trow", name);
      const toast = await until(`the toast for ${name}`, async () => {
        const t = (await texts(drv, ".toast"))[0] ?? "";
        return t.includes(join(root, name)) && t;
      });
      if (!toast.startsWith("Open failed — ")) throw new Error(`toast: ${toast}`);
    }
    assertEq((await hook(drv, "tabs")).length, before, "tabs");
  } },
  { name: "Mod+K over the lint settings panel shows the palette above it, and the keys go there", run: async (drv) => {
    await hooksReady(drv);
    const before = (await hook(drv, "tabs")).length;
    await clickOn(drv, ".menubar .menu", "Format");
    await clickOn(drv, ".menu-item > span", "Lint Settings…");
    await until("the lint settings panel", () => rectOf(drv, ".lint-settings"));
    await drv.press("k", ["Control"]);
    await until("the palette's input on top and focused", () =>
      drv.evaluate(`const i = document.querySelector(".pal-in input"); if (!i) return false; const r = i.getBoundingClientRect();
        return document.elementFromPoint(r.left + 10, r.top + r.height / 2) === i && document.activeElement === i;`));
    for (const ch of "new file") await drv.press(ch === " " ? " " : ch);
    await drv.press("Enter");
    await until("the new tab", async () => (await hook(drv, "tabs")).length === before + 1);
    await clickOn(drv, ".lint-settings .as-actions .btn", "Cancel");
    await until("the panel to close", async () => (await rectOf(drv, ".lint-settings")) === null);
  } },
  { name: "in small windows the editor keeps its width beside a wide dock and the convert panel, and the lint settings' buttons are in view", run: async (drv) => {
    await hooksReady(drv);
    try {
      await drv.setWindowSize(800, 600);
      await until("the 800 px page", async () => (await viewport(drv))[0] <= 800);
      // The dock dragged to its widest, then the convert panel opened.
      const grip = await rectOf(drv, ".dock-resizer");
      const y = grip.top + 200;
      await drv.drag([grip.left + 3, y], [(await viewport(drv))[0] - 20, y]);
      await until("the wide dock", async () => (await rectOf(drv, ".dock")).width >= 300);
      await clickOn(drv, 'button[title="Convert"]');
      await until("the convert panel", () => rectOf(drv, ".rpanel"));
      const [width] = await viewport(drv);
      const editor = await rectOf(drv, ".edwrap");
      const panel = await rectOf(drv, ".rpanel");
      if (editor.width < 240 || panel.right > width) throw new Error(`editor ${editor.width} px wide, panel ends at ${panel.right} of ${width}`);
      await clickOn(drv, 'button[title="Convert"]');

      await drv.setWindowSize(1000, 560);
      await until("the 560 px page", async () => (await viewport(drv))[1] <= 560);
      await clickOn(drv, ".menubar .menu", "Format");
      await clickOn(drv, ".menu-item > span", "Lint Settings…");
      await until("the lint settings panel", () => rectOf(drv, ".lint-settings"));
      const scrolls = await drv.evaluate(`const p = document.querySelector(".lint-settings");
        return p.scrollHeight > p.clientHeight && getComputedStyle(p).overflowY === "auto";`);
      assertEq(scrolls, true, "the panel's body scrolls");
      // A click where Cancel is drawn closes the panel only if it is on the screen.
      await clickOn(drv, ".lint-settings .as-actions .btn", "Cancel");
      await until("the panel to close", async () => (await rectOf(drv, ".lint-settings")) === null);
    } finally {
      await drv.setWindowSize(1200, 800);
    }
  } },
  { name: "Save As of a saved file opens the dialog in the file's own folder", run: async (drv) => {
    const dir = join(drv.home, "save-as");
    mkdirSync(dir, { recursive: true });
    const file = join(dir, "one.txt");
    writeFileSync(file, "one\n");
    const name = "zel-save-as-copy";
    // Where the dialog would have opened before: the program's working folder.
    const astray = join(process.cwd(), name);
    await hooksReady(drv);
    await hook(drv, "openPath", file);
    await until("the file's tab", () => drv.evaluate(`return document.querySelector(".tab.on")?.textContent.includes("one.txt")`));
    await drv.press("S", ["Control", "Shift"]);
    await drv.answerDialog("Save", "End");
    // The proposed name, replaced by a new one in whatever folder the dialog shows.
    for (let i = 0; i < "one.txt".length; i++) drv.systemKey("BackSpace");
    await typeKeysyms(drv, name);
    drv.systemKey("Return");
    try {
      await until("the copy", () => existsSync(join(dir, name)) || existsSync(astray));
      assertEq(existsSync(join(dir, name)), true, `the copy in ${dir}`);
      assertEq(readFileSync(join(dir, name), "utf8"), "one\n", "the copy's bytes");
    } finally {
      if (existsSync(astray)) rmSync(astray);
    }
  } },
];
