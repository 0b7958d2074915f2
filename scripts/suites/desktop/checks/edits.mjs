// Edits land where the user put them, in the real window: find and replace over characters outside
// the Basic Multilingual Plane and the save of a text holding half of one, pastes and chords at
// extra cursors, and a key the editor takes reaching no window shortcut.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, settle, until } from "../driver.mjs";
import { clickOn, hook, hooksReady, setClipboard } from "../page.mjs";

const editorText = (drv) => drv.evaluate(`return document.querySelector(".ed-ta").value`);
const waitEditor = (drv, want, what = JSON.stringify(want)) =>
  until(`the editor to hold ${what}`, async () => (await editorText(drv)) === want).catch(async (e) => {
    throw new Error(`${e.message}; it holds ${JSON.stringify(await editorText(drv))}`);
  });
const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId"); return (await T.run("tabs")).find((t) => t.id === id);`);
/** The extra cursors as drawn: carets and selected ranges in the cursor layer. */
const drawnCursors = (drv) =>
  drv.evaluate(`return [document.querySelectorAll(".ed-cursors .mc-caret, .ed-cursors .mc-sel").length, !!document.querySelector(".ed-ta.multi")]`);

async function openFile(drv, name, text) {
  await hooksReady(drv);
  const path = join(drv.home, name);
  writeFileSync(path, text);
  await hook(drv, "openPath", path);
  await waitEditor(drv, text);
  return path;
}

/** The text area focused with the caret at `o`. */
const caretTo = (drv, o) =>
  drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(args[0], args[0]); return true;`, o);

/** Sets a text input of the find bar as typing there would. */
const setInput = (drv, placeholder, value) =>
  drv.evaluate(`const el = document.querySelector(\`.findbar input[placeholder="\${args[0]}"]\`);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, args[1]);
    el.dispatchEvent(new Event("input", { bubbles: true }));
    return true;`, placeholder, value);

async function replaceAll(drv, query, replacement) {
  await setInput(drv, "Find", query);
  await setInput(drv, "Replace", replacement);
  await until("the matches counted", () => drv.evaluate(`return /of \\d+$/.test(document.querySelector(".find-count").textContent)`));
  await clickOn(drv, '.find-repl[title="Replace all"]');
}

/** Every lone surrogate of a text, with its offset. */
const loneHalves = (t) => [...t.matchAll(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g)].map((m) => m.index);

/** Selects [start, end) in the text area as the keyboard would, so that the editor hears of it. */
const selectRange = (drv, start, end) =>
  drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(args[0], args[1]);
    ta.dispatchEvent(new Event("select", { bubbles: true })); return true;`, start, end);

/** The middle of the colour layer's drawing of the text from `start` to `end`, in the first lines. */
const drawnPoint = (drv, start, end) =>
  until("the drawn text", () =>
    drv.evaluate(`const walker = document.createTreeWalker(document.querySelector(".ed-hl .ed-lc"), NodeFilter.SHOW_TEXT);
      let seen = 0, node;
      while ((node = walker.nextNode())) {
        if (seen + node.data.length >= args[1]) {
          const r = document.createRange();
          r.setStart(node, args[0] - seen);
          r.setEnd(node, args[1] - seen);
          const b = r.getBoundingClientRect();
          return [b.left + b.width / 2, b.top + b.height / 2];
        }
        seen += node.data.length;
      }
      return null;`, start, end));

/** Makes the tab of that name active, as a click on it does. */
const activate = (drv, name) =>
  drv.evaluate(`const T = window.__zelvoraTest; const t = (await T.run("tabs")).find((x) => x.name === args[0]);
    await T.run("activate", t.id); return true;`, name);

/** Presses a key and waits for the text it leaves, then checks that the text holds no half of a character. */
async function pressTo(drv, key, mods, want, what) {
  await drv.press(key, mods);
  await waitEditor(drv, want, `${what}: ${JSON.stringify(want)}`);
  assertEq(loneHalves(await editorText(drv)), [], `${what}: lone halves`);
}

export const checks = [
  { name: "a caret or selection the editor leaves inside a character (Ctrl+Shift+K, Ctrl+Z after another tab, Ctrl+/) takes a key whole", run: async (drv) => {
    const E = "\u{1F600}";
    // Each sequence ends with Q typed at the caret or over the selection it left.
    const cases = [
      ["Ctrl+Shift+K: the next line starts with an emoji, column 1 of the deleted one is between its halves",
        "below.txt", `abc\n${E}x\n`, async () => {
          await caretTo(drv, 1);
          await drv.press("K", ["Control", "Shift"]);
          await waitEditor(drv, `${E}x\n`);
        }, `${E}Qx\n`],
      ["Ctrl+Shift+K on the last line: the caret goes to its column on the line above",
        "above.txt", `a${E}b\nxyz`, async () => {
          await caretTo(drv, 7);
          await drv.press("K", ["Control", "Shift"]);
          await waitEditor(drv, `a${E}b`);
        }, `a${E}Qb`],
      ["typing in one tab, Alt+Up in another and Ctrl+Z: the caret kept from the first tab falls inside the second's emoji",
        "moved.txt", `${E}z\nsecond\n`, async () => {
          await openFile(drv, "typed.txt", "one\n");
          await caretTo(drv, 0);
          await drv.press("t");
          await waitEditor(drv, "tone\n");
          await activate(drv, "moved.txt");
          await waitEditor(drv, `${E}z\nsecond\n`);
          await caretTo(drv, 6);
          await drv.press("ArrowUp", ["Alt"]);
          await waitEditor(drv, `second\n${E}z\n`);
          await drv.press("z", ["Control"]);
          await waitEditor(drv, `${E}z\nsecond\n`);
        }, `${E}Qz\nsecond\n`],
      ["Ctrl+/ uncommenting from the start to column 1 of the second line: the selection ends after the emoji",
        "note.ts", `// a${E}\n// b\n`, async () => {
          await selectRange(drv, 0, 8);
          await drv.press("/", ["Control"]);
          await waitEditor(drv, `a${E}\nb\n`);
        }, "Q\nb\n"],
      ["a selection dragged onto the middle of an emoji goes in after it",
        "drag.txt", `ab ${E} cd\n`, async () => {
          await selectRange(drv, 0, 2);
          const [from, to] = [await drawnPoint(drv, 0, 2), await drawnPoint(drv, 3, 5)];
          await drv.drag(from, to);
          await waitEditor(drv, ` ${E}ab cd\n`);
        }, ` ${E}Q cd\n`],
    ];
    const failed = [];
    for (const [what, name, text, steps, want] of cases) {
      try {
        await openFile(drv, name, text);
        await steps();
        await pressTo(drv, "Q", ["Shift"], want, what);
      } catch (e) {
        failed.push(e.message);
      }
    }
    if (failed.length) throw new Error(failed.join("; "));
  } },
  { name: "a key of a character outside the Basic Multilingual Plane goes in at every cursor, from the driver and from the keyboard", run: async (drv) => {
    await openFile(drv, "wide.txt", "ab cd ab\n");
    await caretTo(drv, 1);
    await drv.press("L", ["Control", "Shift"]);
    await until("two selections", async () => (await drawnCursors(drv))[0] === 2);
    await pressTo(drv, "\u{1F600}", [], "\u{1F600} cd \u{1F600}\n", "the emoji at both cursors");
    assertEq((await drawnCursors(drv))[0], 2, "the cursors after the key");
    drv.systemKey("U1F680");
    await waitEditor(drv, "\u{1F600}\u{1F680} cd \u{1F600}\u{1F680}\n", "the rocket from the keyboard at both cursors");
    await drv.press("Escape");
  } },
  { name: "Replace All of an empty regular-expression match or of half a pair keeps every character whole, on screen and on disk", run: async (drv) => {
    const p = await openFile(drv, "emoji.txt", "a\u{1F600}b\n");
    await caretTo(drv, 0);
    await drv.press("f", ["Control", "Alt"]);
    await until("the find bar with its replace row", () => drv.evaluate(`return !!document.querySelector('.findbar input[placeholder="Replace"]')`));
    await clickOn(drv, '.ftg[title="Regular expression"]');
    await replaceAll(drv, "x*", "-");
    await waitEditor(drv, "-a-\u{1F600}-b-\n-");
    await caretTo(drv, 0);
    await drv.press("s", ["Control"]);
    await until("the clean tab", async () => !(await activeTab(drv)).dirty);
    assertEq(readFileSync(p, "utf8"), "-a-\u{1F600}-b-\n-", "bytes on disk");
    // Half of the pair matches the whole character.
    await replaceAll(drv, "\\uD83D", "+");
    await waitEditor(drv, "-a-+-b-\n-");
    assertEq(loneHalves((await activeTab(drv)).text), [], "lone halves in the tab");
    await clickOn(drv, '.find-nav[title="Close (Esc)"]');
  } },
  { name: "a save of a text holding half of a character asks first; Save as UTF-8 writes U+FFFD and the tab shows what was written", run: async (drv) => {
    const p = await openFile(drv, "half.txt", "start\n");
    // Only a script can put half of a character into the text area.
    await drv.evaluate(`const ta = document.querySelector(".ed-ta");
      ta.focus();
      ta.setRangeText("x\\uD83Dy\\uDE00z\\u{1F600}\\n", 0, ta.value.length, "end");
      ta.dispatchEvent(new Event("input", { bubbles: true }));
      return true;`);
    await until("the edit in the tab", async () => (await activeTab(drv)).dirty);
    const save = () => drv.evaluate(`window.__saved = false; window.__zelvoraTest.run("save").then(() => (window.__saved = true)); return true;`);
    await save();
    await drv.answerDialog("Not valid UTF-8", "Escape");
    await until("the save to end", () => drv.evaluate("return window.__saved"));
    assertEq(readFileSync(p, "utf8"), "start\n", "bytes on disk after Cancel");
    assertEq((await activeTab(drv)).dirty, true, "dirty after Cancel");
    const notes = await drv.evaluate(`return window.__zelvoraTest.notes()`);
    assertEq(notes.at(-1), 'message: "half.txt" holds halves of characters (lone UTF-16 surrogates) that UTF-8 cannot hold. ' +
      "Saving writes replacement characters (\uFFFD) in their place. Save it anyway?", "the question");
    await save();
    await drv.confirmDialog("Not valid UTF-8");
    await until("the save to end", () => drv.evaluate("return window.__saved"));
    const written = "x\uFFFDy\uFFFDz\u{1F600}\n";
    assertEq(readFileSync(p, "utf8"), written, "bytes on disk");
    await waitEditor(drv, written, "the written text");
    assertEq((await activeTab(drv)).dirty, false, "dirty after the save");
    // One undo gives the text before the save back.
    await drv.press("z", ["Control"]);
    await waitEditor(drv, "x\uD83Dy\uDE00z\u{1F600}\n", "the text before the save");
  } },
  { name: "a paste at two cursors: one clipboard line each when the counts match, the whole text at each otherwise; typing follows it", run: async (drv) => {
    await openFile(drv, "paste.txt", "ab cd ab\n");
    await caretTo(drv, 1);
    await drv.press("L", ["Control", "Shift"]);
    await until("two selections", async () => (await drawnCursors(drv))[0] === 2);
    setClipboard("XYZ");
    await drv.press("v", ["Control"]);
    await waitEditor(drv, "XYZ cd XYZ\n");
    await drv.press("#");
    await waitEditor(drv, "XYZ# cd XYZ#\n");
    setClipboard("1\n2");
    await drv.press("v", ["Control"]);
    await waitEditor(drv, "XYZ#1 cd XYZ#2\n");
    setClipboard("p\nq\nr");
    await drv.press("v", ["Control"]);
    await waitEditor(drv, "XYZ#1p\nq\nr cd XYZ#2p\nq\nr\n");
    await drv.press("!", ["Shift"]);
    await waitEditor(drv, "XYZ#1p\nq\nr! cd XYZ#2p\nq\nr!\n");
    await drv.press("Escape");
  } },
  { name: "Alt+Z and Alt+Shift+F with two selections type nothing; the format clears the extra cursors", run: async (drv) => {
    const text = '{"ab":"ab"}';
    await openFile(drv, "pair.json", text);
    await caretTo(drv, 3);
    await drv.press("L", ["Control", "Shift"]);
    await until("two selections", async () => (await drawnCursors(drv))[0] === 2);
    await drv.press("z", ["Alt"]);
    await until("soft wrap on", () => drv.evaluate(`return !!document.querySelector(".ed-main.wrap")`));
    assertEq(await editorText(drv), text, "the text after Alt+Z");
    assertEq((await drawnCursors(drv))[0], 2, "the selections after Alt+Z");
    await drv.press("z", ["Alt"]);
    await until("soft wrap off", () => drv.evaluate(`return !document.querySelector(".ed-main.wrap")`));
    await drv.press("F", ["Shift", "Alt"]);
    await waitEditor(drv, '{\n  "ab": "ab"\n}\n');
    await until("no extra cursors", async () => JSON.stringify(await drawnCursors(drv)) === "[0,false]");
    // The next key types at the text area's caret alone.
    await caretTo(drv, 0);
    await drv.press("#");
    await waitEditor(drv, '#{\n  "ab": "ab"\n}\n');
  } },
  { name: "Ctrl+Shift+K and Super+Shift+K delete the line and open no palette, from the driver and from the keyboard", run: async (drv) => {
    await openFile(drv, "lines.txt", "one\ntwo\nthree\nfour\nfive\n");
    await drv.evaluate(`window.__palette = false;
      new MutationObserver(() => { if (document.querySelector(".palette")) window.__palette = true; })
        .observe(document.body, { childList: true, subtree: true });
      return true;`);
    await caretTo(drv, 5);
    await drv.press("K", ["Control", "Shift"]);
    await waitEditor(drv, "one\nthree\nfour\nfive\n");
    drv.systemKey("Control_L+Shift_L+k");
    await waitEditor(drv, "one\nfour\nfive\n");
    drv.systemKey("Super_L+Shift_L+k");
    await waitEditor(drv, "one\nfive\n");
    // A key typed after them shows that both have been handled.
    await drv.press("x");
    await until("the typed key", async () => (await editorText(drv)).includes("x"));
    await settle(300);
    assertEq(await drv.evaluate("return window.__palette || !!document.querySelector('.palette')"), false, "the palette opened");
  } },
];
