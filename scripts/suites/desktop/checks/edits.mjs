// Edits land where the user put them, in the real window: find and replace over characters outside
// the Basic Multilingual Plane and the save of a text holding half of one.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, until } from "../driver.mjs";
import { clickOn, hook, hooksReady } from "../page.mjs";

const editorText = (drv) => drv.evaluate(`return document.querySelector(".ed-ta").value`);
const waitEditor = (drv, want, what = JSON.stringify(want)) =>
  until(`the editor to hold ${what}`, async () => (await editorText(drv)) === want).catch(async (e) => {
    throw new Error(`${e.message}; it holds ${JSON.stringify(await editorText(drv))}`);
  });
const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId"); return (await T.run("tabs")).find((t) => t.id === id);`);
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

export const checks = [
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
];
