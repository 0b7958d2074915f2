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

/** A context whose actions record the draw they belong to. */
function context(draw: string, over: Partial<CommandContext> = {}): CommandContext {
  const ctx = new Proxy({ ...flags, ...over }, {
    get: (t, k: string) => (k in t ? t[k as keyof typeof t] : () => calls.push(`${k} ${draw}`)),
  });
  return ctx as unknown as CommandContext;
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
