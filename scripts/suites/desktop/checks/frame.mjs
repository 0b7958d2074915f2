// The frame in the real window: the folder tree over the backend, the language packages panel, and
// the themes' colours on the screen and in the engine's computed styles.
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, until } from "../driver.mjs";
import { clickOn, hook, hooksReady, texts } from "../page.mjs";

const names = (drv) => texts(drv, ".dock-body .trow-name");
const waitFor = (drv, what, fn, want) =>
  until(`${what} to be ${JSON.stringify(want)}`, async () => JSON.stringify(await fn()) === JSON.stringify(want));
/** Makes the first tab, the sample, active and waits for its colours. */
async function showSample(drv) {
  const first = (await hook(drv, "tabs"))[0];
  assertEq(first.name, "App.tsx", "first tab");
  await hook(drv, "activate", first.id);
  await until("the sample's colours", () => coloured(drv));
}
const coloured = (drv) => drv.evaluate(`return !!document.querySelector(".ed-hl .r-kw")`);
const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId"); return (await T.run("tabs")).find((t) => t.id === id);`);

export const checks = [
  { name: "the folder tree lists a folder, expands a subfolder and opens a file from it", run: async (drv) => {
    const root = join(drv.home, "proj");
    mkdirSync(join(root, "src", "deep"), { recursive: true });
    const main = join(root, "src", "main.py");
    writeFileSync(main, "def main():\n    pass\n");
    writeFileSync(join(root, "src", "b.txt"), "b\n");
    writeFileSync(join(root, "README.md"), "# Read me\n");
    writeFileSync(join(root, ".hidden"), "x\n");
    await hooksReady(drv);
    // Without a folder the Files panel lists the open tabs, with no note in the app.
    await waitFor(drv, "the dock", () => texts(drv, ".dock-body > *"), ["Open tabs", "App.tsx"]);
    assertEq(await texts(drv, ".dock-btn"), ["Open Folder"], "the Open Folder button");

    await hook(drv, "openFolder", root);
    await waitFor(drv, "the root listing", () => names(drv), ["src", "README.md"]);
    await clickOn(drv, ".trow", "src");
    await waitFor(drv, "the expanded folder", () => names(drv), ["src", "deep", "b.txt", "main.py", "README.md"]);
    const indent = await drv.evaluate(`return [...document.querySelectorAll(".dock-body .trow")].map((r) => r.style.paddingLeft)`);
    assertEq(indent, ["8px", "20px", "20px", "20px", "8px"], "indents");

    await clickOn(drv, ".trow", "main.py");
    await until("main.py active", async () => (await activeTab(drv))?.path === main);
    // The tab is active in the page's state a draw before the editor, the options bar and the
    // status bar show it.
    await waitFor(drv, "the editor text", () => drv.evaluate(`return document.querySelector(".ed-ta").value`), "def main():\n    pass\n");
    await waitFor(drv, "the language", async () => (await texts(drv, ".opts .chip b"))[0], "Python");
    await waitFor(drv, "the status path", async () => (await texts(drv, ".status .st"))[0], main);
    // A second click activates the same tab.
    await clickOn(drv, ".trow", "main.py");
    assertEq((await hook(drv, "tabs")).filter((t) => t.path === main).length, 1, "tabs of main.py");

    // A row lists its children once: a file removed since stays until the row is made again.
    rmSync(join(root, "src", "b.txt"));
    await clickOn(drv, ".trow", "src");
    await waitFor(drv, "the collapsed folder", () => names(drv), ["src", "README.md"]);
    await clickOn(drv, ".trow", "src");
    await waitFor(drv, "the stored children", () => names(drv), ["src", "deep", "b.txt", "main.py", "README.md"]);
    await clickOn(drv, '.rail .rl[title="Outline"]');
    await waitFor(drv, "the outline", () => texts(drv, ".dock-body .trow-name"), ["main"]);
    await clickOn(drv, '.rail .rl[title="Files"]');
    await waitFor(drv, "the listing again", () => names(drv), ["src", "README.md"]);
    await clickOn(drv, ".trow", "src");
    await waitFor(drv, "the fresh children", () => names(drv), ["src", "deep", "main.py", "README.md"]);
  } },
  { name: "a folder of 50,000 entries draws a bounded number of rows, and scrolled the ones in view", run: async (drv) => {
    const root = join(drv.home, "many");
    mkdirSync(join(root, "big"), { recursive: true });
    for (let i = 0; i < 50000; i++) writeFileSync(join(root, "big", `f${String(i).padStart(5, "0")}.txt`), "");
    writeFileSync(join(root, "z.txt"), "z\n");
    await hooksReady(drv);
    await hook(drv, "openFolder", root);
    await waitFor(drv, "the root listing", () => names(drv), ["big", "z.txt"]);
    await clickOn(drv, ".trow", "big");
    await until("the folder's entries", async () => (await names(drv)).includes("f00000.txt"), 60000);
    const drawn = () => drv.evaluate(`return document.querySelectorAll(".dock-body .trow").length`);
    const few = async (what) => {
      const n = await drawn();
      if (n > 200) throw new Error(`${n} rows drawn ${what}`);
    };
    await few("at the top");
    // The body scrolls over the height of all 50,002 rows.
    assertEq(await drv.evaluate(`return document.querySelector(".dock-body").scrollHeight`), 50002 * 22 + 8, "scroll height");
    // The row under a point near the top of the body (or its bottom), scrolled to row `index`.
    const rowAt = (index, bottom) => drv.evaluate(`const body = document.querySelector(".dock-body");
      body.scrollTop = args[0] * 22;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const box = body.getBoundingClientRect();
      const at = document.elementFromPoint(box.left + 60, args[1] ? box.bottom - 15 : box.top + 15);
      return at?.closest(".trow")?.textContent ?? null;`, index, bottom);
    // Row 0 is the folder, so row i of its entries is f(i - 1); the last row is the file after it.
    for (const [index, bottom, name] of [[30000, false, "f29999.txt"], [50002, true, "z.txt"], [1, false, "f00000.txt"]]) {
      await until(`row ${index} in view`, async () => (await rowAt(index, bottom)) === name);
      await few(`at row ${index}`);
    }
  } },
  { name: "a chosen theme's colours reach the editor on the screen", run: async (drv) => {
    await hooksReady(drv);
    await showSample(drv);
    const shot = join(drv.home, "theme.png");
    // The editor's text area, and a point of its background below the text.
    const { area, x, y } = await drv.evaluate(`const r = document.querySelector(".ed-main").getBoundingClientRect();
      const [w, h, l, t] = [r.width, r.height, r.left, r.top].map(Math.round);
      return { area: w + "x" + h + "+" + l + "+" + t, x: l + Math.round(w / 2), y: t + h - 40 };`);
    const count = (colour) =>
      Number(execFileSync("convert", [shot, "-crop", area, "+repage", "-fuzz", "6%", "-fill", "black", "+opaque", colour,
        "-fill", "white", "-opaque", colour, "-format", "%[fx:mean*w*h]", "info:"]).toString());
    const pixel = () => execFileSync("convert", [shot, "-format", `%[hex:p{${x},${y}}]`, "info:"]).toString().trim().toLowerCase();
    for (const [theme, bg, tokens] of [
      // Function and type colours of the sample's tokens.
      ["arctic", "eef3f7", ["#9d8ec4", "#5b8fb0"]],
      ["dracula", "282a36", ["#50fa7b", "#8be9fd"]],
      ["no-such-theme", "0c111e", ["#b699ff", "#5fd4d0"]],
    ]) {
      await hook(drv, "theme", theme);
      await until(`${theme} on the screen`, async () => {
        await drv.screenshot(shot);
        return pixel().startsWith(bg) && tokens.every((c) => count(c) >= 15);
      }, 8000).catch((e) => {
        throw new Error(`${e.message}; background ${pixel()}, token pixels ${tokens.map(count)}`);
      });
      assertEq(await texts(drv, ".status .st.branded"), [theme], "status bar theme");
      // The theme's mixed colours: a chip's border and the editor's selection.
      const mixed = await drv.evaluate(`return [getComputedStyle(document.querySelector(".chip")).borderTopStyle,
        getComputedStyle(document.querySelector(".ed-ta"), "::selection").backgroundColor]`);
      assertEq(mixed[0], "solid", "chip border");
      if (mixed[1] === "rgba(0, 0, 0, 0)") throw new Error(`${theme}: the selection has no colour`);
    }
  } },
  { name: "every theme's mixed colours hold in the window's engine, with or without color-mix", run: async (drv) => {
    await hooksReady(drv);
    await showSample(drv);
    // A selection in the editor, and pieces of the rules that take a mixed colour: find matches,
    // extra selections, a convert error, an open menu title, a chosen tree row.
    await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(0, 20);
      const probe = document.createElement("div");
      probe.id = "mix-probe";
      probe.innerHTML = '<div class="ed-match"><span class="m">a</span><span class="m-active">b</span></div>' +
        '<span class="mc-sel">c</span><div class="conv-error">d</div><span class="menu on">e</span><div class="trow on">f</div>';
      document.body.append(probe);`);
    // The previous check left an unknown id, for which the selector holds a blank choice besides the themes.
    const ids = await drv.evaluate(`return [...document.querySelectorAll(".theme-sel optgroup option")].map((o) => o.value)`);
    assertEq(ids.length, 44, "themes in the selector");
    for (const id of ids) {
      await hook(drv, "theme", id);
      await until(`${id} applied`, () => drv.evaluate(`return document.documentElement.dataset.theme === args[0]`, id));
      // An unusable value leaves a background transparent and a border in the text's colour.
      const bad = await drv.evaluate(`const bad = [];
        const clear = (c) => c === "transparent" || /^rgba\\(.*,\\s*0\\)$/.test(c) || /\\/\\s*0\\)$/.test(c);
        const st = (sel, pseudo) => getComputedStyle(document.querySelector(sel), pseudo);
        const filled = (what, sel, pseudo) => { const c = st(sel, pseudo).backgroundColor; if (clear(c)) bad.push(what + " " + c); };
        const bordered = (what, sel, side) => { const s = st(sel);
          if (s["border" + side + "Color"] === s.color) bad.push(what + " border in currentColor " + s.color); };
        filled("selection", ".ed-ta", "::selection");
        filled("chosen tree row", "#mix-probe .trow.on");
        filled("open menu title", "#mix-probe .menu.on");
        bordered("gutter", ".ed-gutter", "Right");
        bordered("minimap", ".minimap", "Left");
        filled("find match", "#mix-probe .m");
        filled("active find match", "#mix-probe .m-active");
        filled("extra selection", "#mix-probe .mc-sel");
        filled("convert error", "#mix-probe .conv-error");
        bordered("convert error", "#mix-probe .conv-error", "Top");
        const mark = st(".brandmark");
        if (mark.backgroundImage === "none" && clear(mark.backgroundColor)) bad.push("brand mark without a background");
        return bad;`);
      if (bad.length) throw new Error(`${id}: ${bad.join("; ")}`);
    }
    await drv.evaluate(`document.getElementById("mix-probe").remove()`);
  } },
  { name: "the language packages panel removes and adds a package, and the open tabs follow at once", run: async (drv) => {
    await hooksReady(drv);
    await showSample(drv);
    await hook(drv, "openLangPacks");
    await waitFor(drv, "the count", () => texts(drv, ".lp-panel-sub"), ["17 of 17 installed"]);
    assertEq((await texts(drv, ".lp-row-exts"))[0], ".ts  .tsx  .mts  .cts  .js  .jsx  .mjs  .cjs", "extensions");

    await clickOn(drv, ".lp-remove");
    await waitFor(drv, "the count", () => texts(drv, ".lp-panel-sub"), ["16 of 17 installed"]);
    await until("the plain sample", async () => !(await coloured(drv)));
    assertEq(await texts(drv, ".chip-add"), ["+ Add JavaScript & TypeScript"], "the add chip");
    const remove = await drv.evaluate(`const st = getComputedStyle(document.querySelector(".lp-remove"));
      return [st.color, st.borderTopStyle, st.borderTopWidth];`);
    assertEq(remove, ["rgb(255, 92, 92)", "solid", "1px"], "a Remove button's colour and border");

    // Clicks inside the panel keep it; a click on the dimmed area closes it.
    await clickOn(drv, ".lp-panel-sub");
    assertEq(await texts(drv, ".lp-panel-head span"), ["Language Packages"], "panel still open");
    await drv.click(10, 200);
    await until("the panel closed", async () => (await texts(drv, ".lp-overlay")).length === 0);

    await clickOn(drv, ".chip-add");
    await until("the chip gone", async () => (await texts(drv, ".chip-add")).length === 0);
    const stored = await drv.evaluate(`return JSON.parse(localStorage.getItem("zelvora-langpacks"))`);
    assertEq(stored.at(-1), "typescript", "the package last in the stored list");
  } },
];
