import { createElement, useEffect, useMemo, useState } from "react";
import { useLatest } from "../../editor/latest";
import type { PanelEntry } from "../../tools/panel";
import { CommandPalette } from "./CommandPalette";
import { handleGlobalKeydown, type ShortcutActions } from "./shortcuts";
import { buildCommands, COMMAND_IDS, type CommandEntries, type CommandId } from "./table";

/** What the keys reach beyond the command table's own actions. */
export type ShortcutExtras = Pick<ShortcutActions, "findNext" | "findPrev" | "switchTab" | "cycleTab">;

/** Every command's row and no other: a row whose id the table does not list fails the type check. */
export type OnlyCommands<T> = T & Record<Exclude<keyof T, CommandId>, never>;

/**
 * The command table, the palette over it, and the window's shortcut handler over the same
 * actions. The table is rebuilt only when one of its labels or switches changes; its rows call the
 * latest draw's actions, so the menus need not draw again on every keystroke.
 */
export function useCommands<T extends CommandEntries>(entries: OnlyCommands<T>, extras: ShortcutExtras) {
  const [paletteOpen, setPaletteOpen] = useState(false);
  const latestEntries = useLatest<CommandEntries>(entries);
  const run = (id: CommandId) => latestEntries.current[id].run();
  const shortcuts: ShortcutActions = {
    ...extras,
    run,
    togglePalette: () => setPaletteOpen((o) => !o),
  };
  const latest = useLatest(shortcuts);
  // Besides the actions, the table reads only these (in a fixed order: the table's ids).
  const labels = COMMAND_IDS.flatMap((id) => [entries[id].title, entries[id].enabled]);
  const commands = useMemo(() => buildCommands(entries, run), labels);
  const [palette] = useState(() => ({ open: () => setPaletteOpen(true), close: () => setPaletteOpen(false) }));

  // Once, on the window's bubbling phase, so the focused element's own handlers (the editor's, the
  // go-to-line box's) run first; each press calls the actions of the latest draw.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => handleGlobalKeydown(e, latest.current);
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return {
    commands,
    openPalette: palette.open,
    panel: {
      id: "palette",
      place: "top",
      open: paletteOpen,
      render: () => createElement(CommandPalette, { commands, onClose: palette.close }),
    } satisfies PanelEntry,
  };
}
