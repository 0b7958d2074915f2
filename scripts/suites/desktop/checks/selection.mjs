// The selection the page holds after changes that do not come from typing (Replace, Apply, Format
// Document, a tab switch), and a Save As onto a file another tab holds, in the real window.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fakeProvider } from "../fake-provider.mjs";
import { assertEq, until } from "../driver.mjs";
import { clickOn, hook, hooksReady } from "../page.mjs";

const provider = await fakeProvider();
const F = "```";

const textOf = (drv, selector) =>
  drv.evaluate("const el = document.querySelector(args[0]); return el ? el.textContent : null;", selector);
const waitText = (drv, selector, want) =>
  until(`${selector} to read ${JSON.stringify(want)}`, async () => (await textOf(drv, selector)) === want, 10000);
const editorText = (drv) => drv.evaluate(`return document.querySelector(".ed-ta").value`);
const waitEditor = (drv, want) => until(`the editor to hold ${JSON.stringify(want)}`, async () => (await editorText(drv)) === want);
const caret = (drv) => drv.evaluate(`const t = document.querySelector(".ed-ta"); return [t.selectionStart, t.selectionEnd];`);
const tabs = (drv) =>
  drv.evaluate(`return (await window.__zelvoraTest.run("tabs")).map((t) => ({ name: t.name, path: t.path ?? null, dirty: t.dirty, text: t.text }));`);

async function type(drv, text) {
  for (const ch of text) await drv.press(ch, /[A-Z]/.test(ch) ? ["Shift"] : []);
}

async function openFile(drv, name, text) {
  await hooksReady(drv);
  const path = join(drv.home, name);
  writeFileSync(path, text);
  await hook(drv, "openPath", path);
  await until(`${name} in the editor`, async () => (await editorText(drv)) === text);
  return path;
}

/** Selects `count` characters from offset `from` with the keyboard, so the editor reports the selection. */
async function selectChars(drv, from, count) {
  await clickOn(drv, ".ed-ta");
  await drv.press("Home", ["Control"]);
  for (let i = 0; i < from; i++) await drv.press("ArrowRight");
  for (let i = 0; i < count; i++) await drv.press("ArrowRight", ["Shift"]);
  await until("the selection", async () => JSON.stringify(await caret(drv)) === JSON.stringify([from, from + count]));
}

async function pick(drv, group, filter) {
  await clickOn(drv, `input.conv-auto[placeholder="${group}"]`);
  await type(drv, filter);
  await drv.press("Enter");
}

async function menu(drv, name, item) {
  await clickOn(drv, ".menubar .menu", name);
  await clickOn(drv, ".menu-item > span", item);
}

/** Makes the tab of that name active, as a click on it does. */
async function activate(drv, name) {
  await drv.evaluate(`const T = window.__zelvoraTest; const t = (await T.run("tabs")).find((x) => x.name === args[0]);
    await T.run("activate", t.id); return true;`, name);
}

const sha256 = (s) => createHash("sha256").update(s, "utf8").digest("hex");
/** The code of the next request to the provider, once it has come. */
async function nextCode(run) {
  const before = provider.requests.length;
  await run();
  await until("the request", () => provider.requests.length > before);
  return provider.requests.at(-1).body.messages[1].content;
}

export const checks = [
  { name: "selection: a second conversion after Replace takes the document, not the replaced selection", run: async (drv) => {
    await openFile(drv, "two.txt", "first line\nparseXMLNode id here\nlast line\n");
    await selectChars(drv, 11, 15);
    await clickOn(drv, 'button[title="Convert"]');
    await waitText(drv, ".phead-scope", "selection · 15 chars");
    await pick(drv, "Case", "snake");
    await waitText(drv, ".conv-preview", "parse_xmlnode_id");
    await clickOn(drv, ".conv-actions .btn.pri", "Replace");
    await waitEditor(drv, "first line\nparse_xmlnode_id here\nlast line\n");
    assertEq(await caret(drv), [27, 27], "the caret after the inserted text");
    await waitText(drv, ".phead-scope", "document");
    await pick(drv, "Case", "upper");
    await waitText(drv, ".conv-preview", "FIRST LINE\nPARSE_XMLNODE_ID HERE\nLAST LINE\n");
    await clickOn(drv, ".conv-actions .btn.pri", "Replace");
    await waitEditor(drv, "FIRST LINE\nPARSE_XMLNODE_ID HERE\nLAST LINE\n");
  } },

  { name: "selection: Replace after a tab switch and back puts the result in the converted range", run: async (drv) => {
    await openFile(drv, "switch.txt", "keep parseXML keep");
    await selectChars(drv, 5, 8);
    await waitText(drv, ".phead-scope", "selection · 8 chars");
    await pick(drv, "Case", "snake");
    await waitText(drv, ".conv-preview", "parse_xml");
    await activate(drv, "two.txt");
    await waitEditor(drv, "FIRST LINE\nPARSE_XMLNODE_ID HERE\nLAST LINE\n");
    await activate(drv, "switch.txt");
    await waitEditor(drv, "keep parseXML keep");
    await waitText(drv, ".phead-scope", "document");
    await clickOn(drv, ".conv-actions .btn.pri", "Replace");
    await waitEditor(drv, "keep parse_xml keep");
    assertEq(await caret(drv), [14, 14], "the caret after the inserted text");
    await clickOn(drv, ".phead-x");
  } },

  { name: "selection: SHA-256 Hash twice from the menu hashes the selection, then the document", run: async (drv) => {
    await openFile(drv, "hash.txt", "plain words");
    await selectChars(drv, 0, 5);
    await menu(drv, "Convert", "SHA-256 Hash");
    const once = sha256("plain") + " words";
    await waitEditor(drv, once);
    assertEq(await caret(drv), [64, 64], "the caret after the hash");
    await menu(drv, "Convert", "SHA-256 Hash");
    await waitEditor(drv, sha256(once));
  } },

  { name: "selection: after Apply, Explain and Fix take the document, not the applied selection", run: async (drv) => {
    await clickOn(drv, ".menubar .menu", "Assist");
    await clickOn(drv, ".menu-item > span", "AI Assist Settings…");
    await until("the settings panel", () => textOf(drv, ".assist-settings"));
    const r = await drv.evaluate("const b = document.querySelectorAll('.as-field input')[0].getBoundingClientRect(); return { x: b.x + 20, y: b.y + b.height / 2 };");
    await drv.click(r.x, r.y);
    await drv.press("a", ["Control"]);
    await drv.press("Backspace");
    for (const ch of provider.url) await drv.press(ch);
    await clickOn(drv, ".as-actions button", "Save");
    await until("the panel to close", async () => (await textOf(drv, ".assist-settings")) === null);

    const original = "def area(r):\n    return 3.14 * r * r\n";
    await openFile(drv, "area.py", original);
    provider.answer({ pieces: [`${F}python\ndef circle_area(radius: float) -> float:\n${F}\n`] });
    await selectChars(drv, 0, 12);
    await drv.press("E", ["Control", "Shift"]);
    await waitText(drv, ".assist-edit .assist-title", "Fix · selection · 12 chars");
    await until("the diff", () => textOf(drv, ".assist-edit .diff-stat"));
    await clickOn(drv, ".assist-edit-actions button", "Apply");
    const applied = "def circle_area(radius: float) -> float:\n    return 3.14 * r * r\n";
    await waitEditor(drv, applied);
    assertEq(await caret(drv), [40, 40], "the caret after the applied text");

    provider.answer({ pieces: ["A function."] });
    const explained = await nextCode(() => drv.press("e", ["Control"]));
    await waitText(drv, ".assist-pop .assist-title", "Explain document");
    assertEq(explained, `Code:\n${F}\n${applied}${F}`, "the code Explain sent");
    await drv.press("Escape");
    await until("the popup to close", async () => (await textOf(drv, ".assist-pop")) === null);

    provider.answer({ pieces: [`${F}python\n${applied}${F}\n`] });
    const fixed = await nextCode(() => drv.press("E", ["Control", "Shift"]));
    await waitText(drv, ".assist-edit .assist-title", "Fix · document");
    assertEq(fixed, `Code:\n${F}\n${applied}${F}`, "the code Fix sent");
    await drv.press("Escape");
    await until("the dialog to close", async () => (await textOf(drv, ".assist-edit")) === null);
  } },

  { name: "selection: after Format Document from the menu, Fix takes the document", run: async (drv) => {
    await openFile(drv, "data.json", '{"alpha": 1}');
    await selectChars(drv, 2, 5);
    await menu(drv, "Format", "Format Document");
    const formatted = await until("the formatted text", async () => {
      const t = await editorText(drv);
      return t !== '{"alpha": 1}' && t;
    });
    provider.answer({ pieces: [`${F}json\n${formatted}${F}\n`] });
    const sent = await nextCode(() => drv.press("E", ["Control", "Shift"]));
    await waitText(drv, ".assist-edit .assist-title", "Fix · document");
    assertEq(sent, `Code:\n${F}\n${formatted}${formatted.endsWith("\n") ? "" : "\n"}${F}`, "the code Fix sent");
    await drv.press("Escape");
    await until("the dialog to close", async () => (await textOf(drv, ".assist-edit")) === null);
  } },

  { name: "save as onto a file other tabs hold: the clean tab closes, the dirty one is asked about and lets the file go", run: async (drv) => {
    const held = await openFile(drv, "held.txt", "old text\n");
    await openFile(drv, "source.txt", "new text\n");
    await hook(drv, "saveTo", held);
    await until("the clean holder to close", async () => (await tabs(drv)).filter((t) => t.path === held).length === 1);
    assertEq(readFileSync(held, "utf8"), "new text\n", "bytes on disk");
    assertEq((await tabs(drv)).filter((t) => t.path === held).map((t) => t.text), ["new text\n"], "the tab holding the file");

    // Now a dirty tab on the file, and a save onto it from another tab.
    await drv.evaluate(`const t = document.querySelector(".ed-ta"); t.focus(); t.setSelectionRange(0, 0); return true;`);
    await drv.press("z");
    await until("the dirty tab", async () => (await tabs(drv)).some((t) => t.path === held && t.dirty));
    await openFile(drv, "third.txt", "third\n");
    const saving = hook(drv, "saveTo", held);
    await drv.answerDialog("Unsaved changes", "Escape");
    await saving;
    await until("the file saved", () => readFileSync(held, "utf8") === "third\n");
    const list = await until("one tab on the file", async () => {
      const l = await tabs(drv);
      return l.filter((t) => t.path === held).length === 1 && l;
    });
    assertEq(list.filter((t) => t.text === "znew text\n").map((t) => [t.path, t.dirty]), [[null, true]], "the kept tab");
    const notes = await drv.evaluate(`return window.__zelvoraTest.notes()`);
    assertEq(notes.at(-1), 'message: "held.txt" has unsaved changes. Close without saving?', "the question");
  } },
];
