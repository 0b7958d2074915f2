import { useEffect, useRef, useState } from "react";
import { handleGlobalKeydown, type ShortcutActions } from "./shortcuts";
import { buildCommands, type CommandContext } from "./table";

/** What the keys reach beyond the command table's own actions. */
export type ShortcutExtras = Pick<ShortcutActions, "findNext" | "findPrev" | "zoomBy" | "switchTab" | "cycleTab">;

/**
 * The command table of this draw, the palette's open flag, and the window's shortcut handler over
 * the same actions.
 */
export function useCommands(ctx: CommandContext, extras: ShortcutExtras) {
  const [paletteOpen, setPaletteOpen] = useState(false);
  const shortcuts: ShortcutActions = {
    ...extras,
    doFormat: ctx.format,
    openFind: ctx.openFind,
    doUndo: ctx.undo,
    doRedo: ctx.redo,
    explain: ctx.explain,
    startEdit: (kind) => (kind === "fix" ? ctx.fix() : ctx.rewrite()),
    openFile: ctx.openFile,
    openFolder: ctx.openFolder,
    save: ctx.save,
    saveAs: ctx.saveAs,
    newFile: ctx.newFile,
    closeTab: ctx.closeTab,
    openGoto: ctx.gotoLine,
    zoomReset: ctx.zoomReset,
    toggleWrap: ctx.toggleWrap,
    togglePalette: () => setPaletteOpen((o) => !o),
  };
  const latest = useRef(shortcuts);
  latest.current = shortcuts;

  // Once, on the window's bubbling phase, so the focused element's own handlers (the editor's, the
  // go-to-line box's) run first; each press calls the actions of the latest draw.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => handleGlobalKeydown(e, latest.current);
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return {
    commands: buildCommands(ctx),
    paletteOpen,
    openPalette: () => setPaletteOpen(true),
    closePalette: () => setPaletteOpen(false),
  };
}
