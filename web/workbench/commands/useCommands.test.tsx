// @vitest-environment jsdom
// The table kept across draws: its rows must still run the latest actions and show the latest switches.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { CommandContext, UiCommand } from "./table";
import { useCommands, type ShortcutExtras } from "./useCommands";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const flags = { canFiles: true, formatOnSave: false, fixOnSave: false, styleLint: true };
let calls: string[];
let drawn: UiCommand[][];

const actions = [
  "newFile", "openFile", "openFolder", "save", "saveAs", "closeTab", "toggleDock", "format", "toggleFormatOnSave",
  "fixLints", "toggleFixOnSave", "toggleStyleLint", "openFind", "openConvert", "convert", "undo", "redo",
  "selectAllOccurrences", "openLangPacks", "explain", "fix", "rewrite", "openAssistSettings", "openLintSettings",
  "gotoLine", "toggleWrap", "zoomIn", "zoomOut", "zoomReset",
] as const satisfies readonly Exclude<keyof CommandContext, keyof typeof flags>[];

/** A plain context, as the App hands one, whose actions record the draw they belong to. */
function context(draw: string, over: Partial<CommandContext> = {}): CommandContext {
  const recorders = Object.fromEntries(actions.map((k) => [k, () => calls.push(`${k} ${draw}`)]));
  return { ...flags, ...recorders, ...over } as CommandContext;
}
const extras = {} as ShortcutExtras;

function Probe({ ctx }: { ctx: CommandContext }) {
  drawn.push(useCommands(ctx, extras).commands);
  return null;
}

let root: Root;
const draw = (ctx: CommandContext) => act(async () => root.render(<Probe ctx={ctx} />));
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
    expect(calls).toEqual(["save second", "openFind second"]);
  });

  it("runs an action of the latest draw from every row of the kept table", async () => {
    await draw(context("first"));
    await draw(context("second"));
    for (const command of drawn[0]) command.run();
    expect(calls).toHaveLength(drawn[0].length);
    expect(calls.filter((c) => !c.endsWith(" second"))).toEqual([]);
  });

  it.each<[Partial<CommandContext>, string, string]>([
    [{ formatOnSave: true }, "format.onSave", "Format on Save: On"],
    [{ fixOnSave: true }, "lint.onSave", "Fix Lints on Save: On"],
    [{ styleLint: false }, "lint.style", "Style Warnings: Off"],
  ])("draws a new table when a switch changes (%o)", async (change, id, title) => {
    await draw(context("first"));
    await draw(context("second", change));
    expect(drawn[1]).not.toBe(drawn[0]);
    expect(row(id).title).toBe(title);
  });

  it("draws a new table when the file commands are enabled or not", async () => {
    await draw(context("first"));
    await draw(context("second", { canFiles: false }));
    expect(row("file.open").enabled).toBe(false);
  });
});
