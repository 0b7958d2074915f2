// The convert panel and the lint settings panel against the real backend, driven as a user would.
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, until } from "../driver.mjs";
import { clickOn, clipboard, hook, hooksReady, setClipboard } from "../page.mjs";

const ready = (drv) => hooksReady(drv, 10000);

async function type(drv, text) {
  for (const ch of text) await drv.press(ch, /[A-Z]/.test(ch) ? ["Shift"] : []);
}

const textOf = (drv, selector) =>
  drv.evaluate(`const el = document.querySelector(args[0]); return el ? el.textContent : null;`, selector);

const waitText = (drv, selector, want) =>
  until(`${selector} to read ${JSON.stringify(want)}`, async () => (await textOf(drv, selector)) === want, 10000);

/** Opens a file of the test home in a tab through the page's own open path. */
async function openFile(drv, name, text) {
  const path = join(drv.home, name);
  writeFileSync(path, text);
  await hook(drv, "openPath", path);
  await until(`${name} active`, () => drv.evaluate(`return document.querySelector(".tab.on")?.textContent.includes(args[0])`, name));
}

const editorText = (drv) => drv.evaluate(`return document.querySelector(".ed-ta").value`);

async function pickFormat(drv, filter) {
  await clickOn(drv, 'input.conv-auto[placeholder="Format"]');
  await type(drv, filter);
  await drv.press("Enter");
}

const settingsFile = (drv) => join(drv.home, ".zelvora", "settings.json");

/**
 * The settings file once a save has written it. The save's toast is no sign of that on its own: the
 * toast of an earlier save with the same text may still be on screen.
 */
const savedSettings = (drv, what, holds) =>
  until(what, () => {
    try {
      const read = JSON.parse(readFileSync(settingsFile(drv), "utf8"));
      return holds(read) && read;
    } catch {
      return false;
    }
  });

const panelState = (drv) =>
  drv.evaluate(`const p = document.querySelector(".lint-settings");
    if (!p) return null;
    const boxes = [...p.querySelectorAll(".ls-check > input[type=checkbox]")];
    const num = p.querySelector(".ls-num");
    return {
      checked: boxes.map((b) => b.checked),
      limit: [num.value, num.disabled],
      ignored: p.querySelector(".as-field input").value,
    };`);

/** The codes leading the active tab's findings, style findings included. */
const findingCodes = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
    const t = (await T.run("tabs")).find((x) => x.id === id);
    return [...(t.diagnostics ?? []), ...(t.styleDiags ?? [])].map((d) => d.message.split(":")[0]);`);

const squiggles = (drv) => drv.evaluate(`return [...document.querySelectorAll(".ed-diag .diag-err")].map((e) => e.textContent)`);

async function openLintSettings(drv) {
  await clickOn(drv, ".menubar .menu", "Format");
  await clickOn(drv, ".menu-item > span", "Lint Settings…");
  await until("the lint settings panel", () => panelState(drv));
}

export const checks = [
  { name: "convert: json>yaml of a JSON document through the backend, then Replace as one undo step", run: async (drv) => {
    await ready(drv);
    await openFile(drv, "data.json", '{"a": 1, "b": [true, "x"]}');
    await clickOn(drv, 'button[title="Convert"]');
    await waitText(drv, ".phead-scope", "document");
    await pickFormat(drv, "yaml");
    await waitText(drv, ".conv-preview", "a: 1\nb:\n- true\n- x\n");
    await clickOn(drv, ".conv-actions .btn.pri", "Replace");
    await until("the replaced text", async () => (await editorText(drv)) === "a: 1\nb:\n- true\n- x\n");
    await drv.evaluate(`document.querySelector(".ed-ta").focus(); return true;`);
    await drv.press("z", ["Control"]);
    await until("the text before the replacement", async () => (await editorText(drv)) === '{"a": 1, "b": [true, "x"]}');
  } },
  { name: "convert: the backend's parse error of bad JSON in the error box", run: async (drv) => {
    await openFile(drv, "bad.json", '{"a": 1,}');
    await pickFormat(drv, "yaml");
    await waitText(drv, ".conv-error", "trailing comma at line 1 column 9");
    assertEq(await drv.evaluate(`return document.querySelectorAll(".conv-preview, .conv-actions").length`), 0, "no preview");
    assertEq(await editorText(drv), '{"a": 1,}', "the document");
  } },
  { name: "convert: yaml>json of YAML holding a NUL shows where it is, and offers no Replace", run: async (drv) => {
    await ready(drv);
    const yaml = "a: 1\0\nb: 2\nc: 3\n";
    await openFile(drv, "nul.yaml", yaml);
    if (!(await textOf(drv, ".phead-scope"))) await clickOn(drv, 'button[title="Convert"]');
    await pickFormat(drv, "json");
    await waitText(drv, ".conv-error", "the YAML text holds a NUL character at line 1 column 5");
    assertEq(await drv.evaluate(`return document.querySelectorAll(".conv-preview, .conv-actions").length`), 0, "no preview");
    assertEq(await editorText(drv), yaml, "the document");
  } },
  { name: "convert: Copy puts the result on the system clipboard and says so", run: async (drv) => {
    await ready(drv);
    await openFile(drv, "copy.json", '{"k": [1, 2]}');
    if (!(await textOf(drv, ".phead-scope"))) await clickOn(drv, 'button[title="Convert"]');
    await pickFormat(drv, "yaml");
    await waitText(drv, ".conv-preview", "k:\n- 1\n- 2\n");
    setClipboard("before");
    await clickOn(drv, ".conv-actions .btn", "Copy");
    await until("the result on the clipboard", () => clipboard() === "k:\n- 1\n- 2\n");
    await waitText(drv, ".toast", "Copied");
  } },
  { name: "convert: Replace after typing before the converted selection lands on that text, moved further on", run: async (drv) => {
    await ready(drv);
    await openFile(drv, "moved.txt", "ab ab ab");
    if (!(await textOf(drv, ".phead-scope"))) await clickOn(drv, 'button[title="Convert"]');
    await clickOn(drv, ".ed-ta");
    await drv.press("Home", ["Control"]);
    for (let i = 0; i < 3; i++) await drv.press("ArrowRight");
    for (let i = 0; i < 2; i++) await drv.press("ArrowRight", ["Shift"]);
    await waitText(drv, ".phead-scope", "selection · 2 chars");
    await clickOn(drv, 'input.conv-auto[placeholder="Case"]');
    await type(drv, "upper");
    await drv.press("Enter");
    await waitText(drv, ".conv-preview", "AB");
    await clickOn(drv, ".ed-ta");
    await drv.press("Home", ["Control"]);
    await type(drv, "ab ");
    await until("the typed text", async () => (await editorText(drv)) === "ab ab ab ab");
    await clickOn(drv, ".conv-actions .btn.pri", "Replace");
    await until("the chosen ab in upper case", async () => (await editorText(drv)) === "ab ab AB ab");
  } },
  { name: "convert: Replace after a switch to another tab lands in the document converted, and that tab's undo takes it back", run: async (drv) => {
    await ready(drv);
    const json = '{"k": [1, 2]}';
    await openFile(drv, "first.json", json);
    if (!(await textOf(drv, ".phead-scope"))) await clickOn(drv, 'button[title="Convert"]');
    await waitText(drv, ".phead-scope", "document");
    await pickFormat(drv, "yaml");
    await waitText(drv, ".conv-preview", "k:\n- 1\n- 2\n");
    await openFile(drv, "second.txt", "keep me\n");
    await clickOn(drv, ".conv-actions .btn.pri", "Replace");
    await waitText(drv, ".toast", "Replaced in first.json");
    assertEq(await editorText(drv), "keep me\n", "the active document");
    await clickOn(drv, `.tab[title="${join(drv.home, "first.json")}"]`);
    await until("the converted document", async () => (await editorText(drv)) === "k:\n- 1\n- 2\n");
    await drv.evaluate(`document.querySelector(".ed-ta").focus(); return true;`);
    await drv.press("z", ["Control"]);
    await until("the text before the replacement", async () => (await editorText(drv)) === json);
  } },
  { name: "lint settings: Save with nothing stored writes the empty record", run: async (drv) => {
    await ready(drv);
    if (existsSync(settingsFile(drv))) throw new Error("a settings file before the first save");
    await openLintSettings(drv);
    const shown = await panelState(drv);
    assertEq([shown.checked, shown.limit, shown.ignored], [Array(17).fill(true).fill(false, 5, 6), ["88", true], ""], "defaults");
    await clickOn(drv, ".lint-settings .as-actions .btn.pri", "Save");
    await waitText(drv, ".toast", "Lint settings saved");
    assertEq(await panelState(drv), null, "closed after the save");
    assertEq(
      readFileSync(settingsFile(drv), "utf8"),
      '{\n  "lint": {\n    "lineLength": null,\n    "disabled": [],\n    "styleOffLangs": []\n  }\n}',
      "settings file",
    );
  } },
  { name: "lint settings: a failed save keeps the panel and its edits, with the backend's text", run: async (drv) => {
    await ready(drv);
    mkdirSync(join(drv.home, ".zelvora"), { recursive: true });
    writeFileSync(settingsFile(drv), "{ broken");
    await openLintSettings(drv);
    await clickOn(drv, ".lint-settings .as-field input");
    await type(drv, "E225");
    await clickOn(drv, ".lint-settings .as-actions .btn.pri", "Save");
    await waitText(drv, ".toast", `${settingsFile(drv)}: key must be a string at line 1 column 3`);
    assertEq((await panelState(drv))?.ignored, "E225", "the panel still open with the edit");
    assertEq(readFileSync(settingsFile(drv), "utf8"), "{ broken", "the file as it was");
    rmSync(settingsFile(drv));
    await clickOn(drv, ".lint-settings .as-actions .btn.pri", "Save");
    await waitText(drv, ".toast", "Lint settings saved");
    await savedSettings(drv, "E225 stored on the second try", (r) => JSON.stringify(r.lint.disabled) === '["E225"]');
  } },
  { name: "lint settings: a settings file that cannot be read is said at start and in the panel, and a Save leaves it", run: async (drv) => {
    mkdirSync(join(drv.home, ".zelvora"), { recursive: true });
    const broken = '{"lint": {"lineLength": 88,}}';
    writeFileSync(settingsFile(drv), broken);
    // The program reads the file from its start.
    await drv.restart({ home: drv.home });
    await ready(drv);
    const notRead = `Lint settings not read — ${settingsFile(drv)}: trailing comma at line 1 column 28`;
    await waitText(drv, ".toast", notRead);
    await openLintSettings(drv);
    assertEq(await textOf(drv, ".lint-settings .ls-problem"), notRead, "the panel's line");
    await clickOn(drv, ".lint-settings .as-actions .btn.pri", "Save");
    await waitText(drv, ".toast", `${settingsFile(drv)}: trailing comma at line 1 column 28`);
    assertEq(readFileSync(settingsFile(drv), "utf8"), broken, "the file as it was");
    await clickOn(drv, ".lint-settings .as-actions .btn", "Cancel");
    await until("the panel closed", async () => (await panelState(drv)) === null);
    // A member of the wrong type: the rest is read and shown, the member is named.
    writeFileSync(settingsFile(drv), '{"lint": {"lineLength": "88", "disabled": ["E1"]}}');
    await openLintSettings(drv);
    const wrongType = 'Lint settings not read — ~/.zelvora/settings.json: "lineLength" is not a whole number or null';
    await waitText(drv, ".toast", wrongType);
    assertEq(await textOf(drv, ".lint-settings .ls-problem"), wrongType, "the panel's line");
    assertEq((await panelState(drv)).checked.slice(0, 2), [false, true], "the E1 group read as off");
    await clickOn(drv, ".lint-settings .as-actions .btn", "Cancel");
    rmSync(settingsFile(drv));
  } },
  { name: "lint settings: a hand-edited limit written 1e2 is on in the panel and applied to Python", run: async (drv) => {
    await ready(drv);
    mkdirSync(join(drv.home, ".zelvora"), { recursive: true });
    writeFileSync(settingsFile(drv), '{"lint": {"lineLength": 1e2}}');
    await openLintSettings(drv);
    assertEq((await panelState(drv)).limit, ["100", false], "the long-line limit shown");
    await clickOn(drv, ".lint-settings .as-actions .btn", "Cancel");
    await until("the panel closed", async () => (await panelState(drv)) === null);
    await openFile(drv, "long.py", `x = ${"1".repeat(90)}\ny = ${"2".repeat(100)}\n`);
    await clickOn(drv, ".ed-ta");
    await drv.press("End", ["Control"]);
    await type(drv, "z");
    const lines = () => drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
      const t = (await T.run("tabs")).find((x) => x.id === id);
      return (t.diagnostics ?? []).filter((d) => d.message.startsWith("E501")).map((d) => d.line);`);
    const got = await until("one E501 finding", async () => (await lines()).length > 0 && (await lines())).catch(lines);
    assertEq(got, [1], "the lines over 100 characters");
  } },
  { name: "lint settings: a finding disappears after its code is ignored, the others stay", run: async (drv) => {
    await ready(drv);
    rmSync(settingsFile(drv), { force: true });
    await openFile(drv, "ignore.py", "x=1\nprint(x,x)\n");
    // The findings come with the analysis after an edit.
    await clickOn(drv, ".ed-ta");
    await drv.press("End", ["Control"]);
    await type(drv, "y");
    await until("the E225 and E231 findings", async () => {
      const codes = await findingCodes(drv);
      return codes.includes("E225") && codes.includes("E231");
    });
    await until("the E225 squiggle", async () => (await squiggles(drv)).includes("="));
    await openLintSettings(drv);
    await clickOn(drv, ".lint-settings .as-field input");
    await type(drv, "E225");
    await clickOn(drv, ".lint-settings .as-actions .btn.pri", "Save");
    await waitText(drv, ".toast", "Lint settings saved");
    // Each analysis clears the linter's findings until its second stage, so wait for E231 as well.
    const codes = await until("E225 gone and E231 kept", async () => {
      const now = await findingCodes(drv);
      return !now.includes("E225") && now.includes("E231");
    }).catch(async (e) => `${e.message}: ${(await findingCodes(drv)).join(", ")}`);
    assertEq(codes, true, "the findings after the analysis again");
    assertEq((await squiggles(drv)).includes("="), false, "the E225 squiggle");
    assertEq(await editorText(drv), "x=1\nprint(x,x)\ny", "the document");
  } },
  { name: "lint settings: the style findings of a language switched off go with the Save", run: async (drv) => {
    await ready(drv);
    rmSync(settingsFile(drv), { force: true });
    await openFile(drv, "drift.json", '{"a":1}');
    await clickOn(drv, ".ed-ta");
    await drv.press("End", ["Control"]);
    await drv.press(" ");
    await until("the style finding", async () => (await findingCodes(drv)).includes("style"));
    await openLintSettings(drv);
    await clickOn(drv, ".lint-settings .ls-langs .ls-check", "JSON");
    await clickOn(drv, ".lint-settings .as-actions .btn.pri", "Save");
    await waitText(drv, ".toast", "Lint settings saved");
    await savedSettings(drv, "JSON's style findings stored as off", (r) => JSON.stringify(r.lint.styleOffLangs) === '["JSON"]');
    await until("no style finding", async () => !(await findingCodes(drv)).includes("style"));
    rmSync(settingsFile(drv), { force: true });
  } },
];
