// The command table: every user command of the workbench, once. Each row is given by the hook that
// owns its action; this file fixes the ids, their menus, their keys and their order. The menus, the
// palette and the key labels are drawn from it, and so is the window's key lookup (shortcuts.ts).
import { chordLabel, type Chord } from "../../editor/chords";
import type { CommandEntry } from "../../editor/command-entry";
import { SELECT_ALL_OCCURRENCES_KEYS } from "../../editor/useEditorKeys";

export const MENU_NAMES = ["File", "Edit", "View", "Format", "Convert", "Assist"] as const;
export type MenuName = (typeof MENU_NAMES)[number];

/** Where a command is listed and the chord that runs it, if any. */
export interface CommandPlace {
  menu: MenuName;
  keys?: Chord;
}

/**
 * Every command's id (group.name, the groups being file, edit, view, format, lint, convert and
 * assist), its menu and its keys, in the order the menus and the palette list them.
 */
const ROWS = {
  "file.new": { menu: "File", keys: { mod: true, key: "n" } },
  "file.open": { menu: "File", keys: { mod: true, key: "o" } },
  "file.openFolder": { menu: "File", keys: { shift: true, mod: true, key: "o" } },
  "file.save": { menu: "File", keys: { mod: true, key: "s" } },
  "file.saveAs": { menu: "File", keys: { shift: true, mod: true, key: "s" } },
  "file.close": { menu: "File", keys: { mod: true, key: "w" } },
  "edit.undo": { menu: "Edit", keys: { mod: true, code: "KeyZ" } },
  "edit.redo": { menu: "Edit", keys: { shift: true, mod: true, code: "KeyZ" } },
  "edit.find": { menu: "Edit", keys: { mod: true, code: "KeyF" } },
  // With Shift too it is Format Document's.
  "edit.replace": { menu: "Edit", keys: { alt: true, mod: true, shift: false, code: "KeyF" } },
  "edit.selectAll": { menu: "Edit", keys: SELECT_ALL_OCCURRENCES_KEYS },
  // Ctrl itself on a Mac too, where ⌘G finds the next match.
  "edit.gotoLine": { menu: "Edit", keys: { ctrl: true, meta: false, code: "KeyG" } },
  // Alt+Z wants neither Ctrl nor Meta.
  "view.wrap": { menu: "View", keys: { alt: true, mod: false, code: "KeyZ" } },
  "view.zoomIn": { menu: "View", keys: { mod: true, key: "+" } },
  "view.zoomOut": { menu: "View", keys: { mod: true, key: "-" } },
  "view.zoomReset": { menu: "View", keys: { mod: true, key: "0" } },
  "view.files": { menu: "View" },
  "view.outline": { menu: "View" },
  "view.langpacks": { menu: "View" },
  "format.document": { menu: "Format", keys: { shift: true, alt: true, code: "KeyF" } },
  "format.onSave": { menu: "Format" },
  "lint.fix": { menu: "Format" },
  "lint.onSave": { menu: "Format" },
  "lint.style": { menu: "Format" },
  "lint.settings": { menu: "Format" },
  "convert.open": { menu: "Convert" },
  "convert.yaml": { menu: "Convert" },
  "convert.base64": { menu: "Convert" },
  "convert.sha256": { menu: "Convert" },
  "assist.explain": { menu: "Assist", keys: { mod: true, code: "KeyE" } },
  "assist.fix": { menu: "Assist", keys: { shift: true, mod: true, code: "KeyE" } },
  "assist.edit": { menu: "Assist", keys: { mod: true, code: "KeyI" } },
  "assist.settings": { menu: "Assist" },
} as const satisfies Record<string, CommandPlace>;

export type CommandId = keyof typeof ROWS;
export const COMMAND_TABLE: Readonly<Record<CommandId, CommandPlace>> = ROWS;
export const COMMAND_IDS = Object.keys(ROWS) as CommandId[];

/** The ids of the rows that have keys. */
export type KeyedCommandId = { [K in CommandId]: (typeof ROWS)[K] extends { keys: Chord } ? K : never }[CommandId];

/** The label of a row's keys, for the tooltips of the buttons that do what the row does. */
export const keyLabel = (id: KeyedCommandId): string => chordLabel(ROWS[id].keys);

/** The rows the hooks give, one for every id. */
export type CommandEntries = Record<CommandId, CommandEntry>;

export interface UiCommand {
  id: CommandId;
  title: string;
  category: MenuName;
  shortcut?: string;
  enabled: boolean;
  run: () => void;
}

/**
 * Lets an action's result go, a rejected promise included. Each action reports the failures its
 * user must see; the rest (a dialog that failed to open) are meant to pass silently.
 */
export function ignoreRejection(result: unknown): void {
  if (result instanceof Promise) result.catch(() => {});
}

export const onOff = (on: boolean) => (on ? "On" : "Off");

/** The table in menu order; each row runs `run(id)`, by default the entry's own action. */
export function buildCommands(entries: CommandEntries, run = (id: CommandId) => entries[id].run()): UiCommand[] {
  return COMMAND_IDS.map((id) => {
    const { title, enabled = true } = entries[id];
    const { menu, keys } = COMMAND_TABLE[id];
    return {
      id,
      title,
      category: menu,
      ...(keys ? { shortcut: chordLabel(keys) } : {}),
      enabled,
      run: () => ignoreRejection(run(id)),
    };
  });
}
