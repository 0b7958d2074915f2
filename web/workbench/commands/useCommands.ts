import { useEffect, useMemo, useState } from "react";
import { callingLatest, useLatest } from "../../editor/latest";
import { handleGlobalKeydown, type ShortcutActions } from "./shortcuts";
import { buildCommands, type CommandContext } from "./table";

/** What the keys reach beyond the command table's own actions. */
export type ShortcutExtras = Pick<ShortcutActions, "findNext" | "findPrev" | "zoomBy" | "switchTab" | "cycleTab">;

/**
 * The command table, the palette's open flag, and the window's shortcut handler over the same
 * actions. The table is rebuilt only when one of its labels or switches changes; its rows call the
 * latest draw's actions, so the menus need not draw again on every keystroke.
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
  const latest = useLatest(shortcuts);
  const latestCtx = useLatest(ctx);
  // Besides the actions, the table reads only these (in a fixed order: the context's keys).
  const flags = Object.values(ctx).filter((v) => typeof v !== "function");
  const commands = useMemo(() => buildCommands(callingLatest(latestCtx)), flags);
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
    paletteOpen,
    openPalette: palette.open,
    closePalette: palette.close,
  };
}
