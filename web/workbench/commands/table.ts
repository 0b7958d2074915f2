// The command table: every user command of the workbench, once. Each row is given by the hook that
// owns its action; this file fixes the ids, their menus and their order. The menus, the palette and
// the shortcut labels are drawn from it; the keys themselves are bound in shortcuts.ts.
import type { CommandEntry } from "../../editor/types";

export const MENU_NAMES = ["File", "Edit", "View", "Format", "Convert", "Assist"] as const;
export type MenuName = (typeof MENU_NAMES)[number];

/**
 * Every command's id (group.name, the groups being file, edit, view, format, lint, convert and
 * assist) and its menu, in the order the menus and the palette list them.
 */
export const COMMAND_MENUS = {
  "file.new": "File",
  "file.open": "File",
  "file.openFolder": "File",
  "file.save": "File",
  "file.saveAs": "File",
  "file.close": "File",
  "edit.undo": "Edit",
  "edit.redo": "Edit",
  "edit.find": "Edit",
  "edit.replace": "Edit",
  "edit.selectAll": "Edit",
  "edit.gotoLine": "Edit",
  "view.wrap": "View",
  "view.zoomIn": "View",
  "view.zoomOut": "View",
  "view.zoomReset": "View",
  "view.files": "View",
  "view.outline": "View",
  "view.langpacks": "View",
  "format.document": "Format",
  "format.onSave": "Format",
  "lint.fix": "Format",
  "lint.onSave": "Format",
  "lint.style": "Format",
  "lint.settings": "Format",
  "convert.open": "Convert",
  "convert.yaml": "Convert",
  "convert.base64": "Convert",
  "convert.sha256": "Convert",
  "assist.explain": "Assist",
  "assist.fix": "Assist",
  "assist.edit": "Assist",
  "assist.settings": "Assist",
} as const satisfies Record<string, MenuName>;

export type CommandId = keyof typeof COMMAND_MENUS;
export const COMMAND_IDS = Object.keys(COMMAND_MENUS) as CommandId[];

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
    const { title, shortcut, enabled = true } = entries[id];
    return {
      id,
      title,
      category: COMMAND_MENUS[id],
      ...(shortcut ? { shortcut } : {}),
      enabled,
      run: () => ignoreRejection(run(id)),
    };
  });
}
