import { describe, expect, it } from "vitest";
import { buildCommands, MENU_NAMES } from "./table";
import { recordedEntries, type TableFlags } from "./table-fixture";

/** The table of every hook's rows, whose actions record their name and arguments. */
function recording(flags: TableFlags) {
  const calls: string[] = [];
  return { commands: buildCommands(recordedEntries(flags, (c) => calls.push(c))), calls };
}

const desktop: TableFlags = { canFiles: true, formatOnSave: false, fixOnSave: true, styleLint: true };

describe("the command table", () => {
  it("keeps each menu's rows together, the menus in their order", () => {
    const menus = recording(desktop).commands.map((c) => MENU_NAMES.indexOf(c.category));
    expect(menus).toEqual([...menus].sort((a, b) => a - b));
    expect(new Set(menus).size).toBe(MENU_NAMES.length);
  });

  it.each([
    [true, []],
    [false, ["file.open", "file.openFolder", "file.save", "file.saveAs"]],
  ])("with canFiles %s the disabled rows are %j", (canFiles, disabled) => {
    const { commands } = recording({ ...desktop, canFiles });
    expect(commands.filter((c) => !c.enabled).map((c) => c.id)).toEqual(disabled);
  });

  it.each([
    [{ formatOnSave: false, fixOnSave: true, styleLint: true }, ["Format on Save: Off", "Fix Lints on Save: On", "Style Warnings: On"]],
    [{ formatOnSave: true, fixOnSave: false, styleLint: false }, ["Format on Save: On", "Fix Lints on Save: Off", "Style Warnings: Off"]],
  ])("the switch titles name the current values %o", (flags, titles) => {
    const { commands } = recording({ ...desktop, ...flags });
    expect(["format.onSave", "lint.onSave", "lint.style"].map((id) => commands.find((c) => c.id === id)!.title)).toEqual(titles);
  });

  it("labels keys with the Mac glyphs, the minus sign and the arrow as single characters", () => {
    const byId = new Map(recording(desktop).commands.map((c) => [c.id, c]));
    expect(byId.get("view.zoomOut")!.shortcut).toBe("⌘\u2212");
    expect(byId.get("convert.yaml")!.title).toBe("Convert JSON \u2192 YAML");
    expect(byId.get("file.open")!.title).toBe("Open File\u2026");
    expect(byId.get("view.files")!.shortcut).toBeUndefined();
  });

  it("labels each row's keys", () => {
    const labels = recording(desktop).commands.flatMap((c) => (c.shortcut ? [`${c.id}: ${c.shortcut}`] : []));
    expect(labels).toEqual([
      "file.new: ⌘N",
      "file.open: ⌘O",
      "file.openFolder: ⇧⌘O",
      "file.save: ⌘S",
      "file.saveAs: ⇧⌘S",
      "file.close: ⌘W",
      "edit.undo: ⌘Z",
      "edit.redo: ⇧⌘Z",
      "edit.find: ⌘F",
      "edit.replace: ⌥⌘F",
      "edit.selectAll: ⇧⌘L",
      "edit.gotoLine: ⌃G",
      "view.wrap: ⌥Z",
      "view.zoomIn: ⌘+",
      "view.zoomOut: ⌘\u2212",
      "view.zoomReset: ⌘0",
      "format.document: ⇧⌥F",
      "assist.explain: ⌘E",
      "assist.fix: ⇧⌘E",
      "assist.edit: ⌘I",
    ]);
  });

  it("runs each row's action with its argument", () => {
    const { commands, calls } = recording(desktop);
    for (const c of commands) c.run();
    expect(commands.map((c, i) => `${c.id}: ${calls[i]}`)).toEqual([
      "file.new: newFile",
      "file.open: openFile",
      "file.openFolder: openFolder",
      "file.save: save",
      "file.saveAs: saveAs",
      "file.close: closeTab",
      "edit.undo: undo",
      "edit.redo: redo",
      "edit.find: openFind false",
      "edit.replace: openFind true",
      "edit.selectAll: selectAllOccurrences",
      "edit.gotoLine: gotoLine",
      "view.wrap: toggleWrap",
      "view.zoomIn: zoomIn",
      "view.zoomOut: zoomOut",
      "view.zoomReset: zoomReset",
      "view.files: toggleDock files",
      "view.outline: toggleDock outline",
      "view.langpacks: openLangPacks",
      "format.document: doFormat",
      "format.onSave: toggleFormatOnSave",
      "lint.fix: fixLints",
      "lint.onSave: toggleFixOnSave",
      "lint.style: toggleStyleLint",
      "lint.settings: openLintSettings",
      "convert.open: openConvert",
      "convert.yaml: runConversion json>yaml",
      "convert.base64: runConversion base64.decode",
      "convert.sha256: runConversion hash.sha256",
      "assist.explain: explainCode",
      "assist.fix: startEdit fix",
      "assist.edit: startEdit edit",
      "assist.settings: openAssistSettings",
    ]);
  });
});
