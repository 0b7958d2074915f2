// @vitest-environment jsdom
// The table kept across draws: its rows must still run the latest actions and show the latest switches.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { CommandEntries, UiCommand } from "./table";
import { recordedEntries, type TableFlags } from "./table-fixture";
import { useCommands, type ShortcutExtras } from "./useCommands";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const flags: TableFlags = { canFiles: true, formatOnSave: false, fixOnSave: false, styleLint: true };
let calls: string[];
let drawn: UiCommand[][];

/** Every hook's rows, as the App joins them, whose actions record the draw they belong to. */
const context = (draw: string, over: Partial<TableFlags> = {}) =>
  recordedEntries({ ...flags, ...over }, (call) => calls.push(`${call} ${draw}`));
const extras = {} as ShortcutExtras;

function Probe({ ctx }: { ctx: CommandEntries }) {
  drawn.push(useCommands(ctx, extras).commands);
  return null;
}

let root: Root;
const draw = (ctx: CommandEntries) => act(async () => root.render(<Probe ctx={ctx} />));
const row = (id: string) => drawn[drawn.length - 1].find((c) => c.id === id)!;

beforeEach(() => {
  calls = [];
  drawn = [];
  root = createRoot(document.createElement("div"));
});
afterEach(() => act(async () => root.unmount()));

describe("useCommands", () => {
  it("keeps the table while the switches stand, and its rows run the latest draw's actions", async () => {
    await draw(context("first"));
    await draw(context("second"));
    expect(drawn[1]).toBe(drawn[0]);
    drawn[0].find((c) => c.id === "file.save")!.run();
    drawn[0].find((c) => c.id === "edit.replace")!.run();
    expect(calls).toEqual(["save second", "openFind true second"]);
  });

  it("runs an action of the latest draw from every row of the kept table", async () => {
    await draw(context("first"));
    await draw(context("second"));
    for (const command of drawn[0]) command.run();
    expect(calls).toHaveLength(drawn[0].length);
    expect(calls.filter((c) => !c.endsWith(" second"))).toEqual([]);
  });

  it.each<[Partial<TableFlags>, string, string]>([
    [{ formatOnSave: true }, "format.onSave", "Format on Save: On"],
    [{ fixOnSave: true }, "lint.onSave", "Fix Lints on Save: On"],
    [{ styleLint: false }, "lint.style", "Style Warnings: Off"],
  ])("draws a new table when a switch changes (%o)", async (change, id, title) => {
    await draw(context("first"));
    await draw(context("second", change));
    expect(drawn[1]).not.toBe(drawn[0]);
    expect(row(id).title).toBe(title);
  });

  /** "Ctrl+Shift+KeyS" or "Ctrl+key:0" pressed in the window. */
  const press = (chord: string) => {
    const parts = chord.split("+");
    const last = parts.pop()!;
    const has = (m: string) => parts.includes(m);
    const code = last.startsWith("key:") ? "" : last;
    const key = last.startsWith("key:") ? last.slice(4) : has("Shift") ? last[3] : last[3].toLowerCase();
    const init = { key, code, ctrlKey: has("Ctrl"), altKey: has("Alt"), shiftKey: has("Shift"), bubbles: true };
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", init)));
  };

  it.each([
    ["Ctrl+KeyN", "newFile"],
    ["Ctrl+KeyO", "openFile"],
    ["Ctrl+Shift+KeyO", "openFolder"],
    ["Ctrl+KeyS", "save"],
    ["Ctrl+Shift+KeyS", "saveAs"],
    ["Ctrl+KeyW", "closeTab"],
    ["Ctrl+KeyZ", "undo"],
    ["Ctrl+Shift+KeyZ", "redo"],
    ["Ctrl+KeyF", "openFind false"],
    ["Ctrl+Alt+KeyF", "openFind true"],
    ["Ctrl+KeyG", "gotoLine"],
    ["Alt+KeyZ", "toggleWrap"],
    ["Ctrl+key:0", "zoomReset"],
    ["Alt+Shift+KeyF", "doFormat"],
    ["Ctrl+KeyE", "explainCode"],
    ["Ctrl+Shift+KeyE", "startEdit fix"],
    ["Ctrl+KeyI", "startEdit edit"],
  ])("%s runs the latest draw's action of its command: %s", async (chord, call) => {
    await draw(context("first"));
    await draw(context("second"));
    press(chord);
    expect(calls).toEqual([`${call} second`]);
  });

  it("draws a new table when the file commands are enabled or not", async () => {
    await draw(context("first"));
    await draw(context("second", { canFiles: false }));
    expect(row("file.open").enabled).toBe(false);
  });
});
