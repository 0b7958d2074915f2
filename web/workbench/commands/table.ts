// The command table: every user command of the workbench, once. The menus, the palette and the
// shortcut labels are drawn from it; the keys themselves are bound in shortcuts.ts.

export const MENU_NAMES = ["File", "Edit", "View", "Format", "Convert", "Assist"] as const;
export type MenuName = (typeof MENU_NAMES)[number];

export interface UiCommand {
  /** group.name, the groups being file, edit, view, format, lint, convert and assist. */
  id: string;
  /** Shown in the menus and the palette; the only text the palette's filter matches. */
  title: string;
  category: MenuName;
  /** A label only: nothing is bound from it. */
  shortcut?: string;
  enabled: boolean;
  run: () => void;
}

/** An action whose result (a promise for the asynchronous ones) the table lets go. */
type Action = () => unknown;

export interface CommandContext {
  canFiles: boolean;
  newFile: Action;
  openFile: Action;
  openFolder: Action;
  save: Action;
  saveAs: Action;
  closeTab: Action;
  toggleDock: (panel: "files" | "outline") => unknown;
  format: Action;
  toggleFormatOnSave: Action;
  formatOnSave: boolean;
  fixLints: Action;
  toggleFixOnSave: Action;
  fixOnSave: boolean;
  toggleStyleLint: Action;
  styleLint: boolean;
  openFind: (withReplace: boolean) => unknown;
  openConvert: Action;
  convert: (op: string) => unknown;
  undo: Action;
  redo: Action;
  selectAllOccurrences: Action;
  openLangPacks: Action;
  explain: Action;
  fix: Action;
  rewrite: Action;
  openAssistSettings: Action;
  openLintSettings: Action;
  gotoLine: Action;
  toggleWrap: Action;
  zoomIn: Action;
  zoomOut: Action;
  zoomReset: Action;
}

/**
 * Lets an action's result go, a rejected promise included. Each action reports the failures its
 * user must see; the rest (a dialog that failed to open) are meant to pass silently.
 */
export function ignoreRejection(result: unknown): void {
  if (result instanceof Promise) result.catch(() => {});
}

const onOff = (on: boolean) => (on ? "On" : "Off");

export function buildCommands(c: CommandContext): UiCommand[] {
  const row = (id: string, title: string, category: MenuName, shortcut: string | undefined, run: () => unknown) => ({
    id,
    title,
    category,
    ...(shortcut ? { shortcut } : {}),
    enabled: true,
    run: () => ignoreRejection(run()),
  });
  const fileRow = (id: string, title: string, shortcut: string, run: () => unknown) => ({
    ...row(id, title, "File", shortcut, run),
    enabled: c.canFiles,
  });
  return [
    row("file.new", "New File", "File", "⌘N", c.newFile),
    fileRow("file.open", "Open File…", "⌘O", c.openFile),
    fileRow("file.openFolder", "Open Folder…", "⇧⌘O", c.openFolder),
    fileRow("file.save", "Save", "⌘S", c.save),
    fileRow("file.saveAs", "Save As…", "⇧⌘S", c.saveAs),
    row("file.close", "Close Tab", "File", "⌘W", c.closeTab),
    row("edit.undo", "Undo", "Edit", "⌘Z", c.undo),
    row("edit.redo", "Redo", "Edit", "⇧⌘Z", c.redo),
    row("edit.find", "Find", "Edit", "⌘F", () => c.openFind(false)),
    row("edit.replace", "Replace", "Edit", "⌥⌘F", () => c.openFind(true)),
    row("edit.selectAll", "Select All Occurrences", "Edit", "⇧⌘L", c.selectAllOccurrences),
    row("edit.gotoLine", "Go to Line…", "Edit", "⌃G", c.gotoLine),
    row("view.wrap", "Toggle Word Wrap", "View", "⌥Z", c.toggleWrap),
    row("view.zoomIn", "Zoom In", "View", "⌘+", c.zoomIn),
    row("view.zoomOut", "Zoom Out", "View", "⌘\u2212", c.zoomOut),
    row("view.zoomReset", "Reset Zoom", "View", "⌘0", c.zoomReset),
    row("view.files", "Show Files", "View", undefined, () => c.toggleDock("files")),
    row("view.outline", "Show Outline", "View", undefined, () => c.toggleDock("outline")),
    row("view.langpacks", "Language Packages…", "View", undefined, c.openLangPacks),
    row("format.document", "Format Document", "Format", "⇧⌥F", c.format),
    row("format.onSave", `Format on Save: ${onOff(c.formatOnSave)}`, "Format", undefined, c.toggleFormatOnSave),
    row("lint.fix", "Fix Lint Issues", "Format", undefined, c.fixLints),
    row("lint.onSave", `Fix Lints on Save: ${onOff(c.fixOnSave)}`, "Format", undefined, c.toggleFixOnSave),
    row("lint.style", `Style Warnings: ${onOff(c.styleLint)}`, "Format", undefined, c.toggleStyleLint),
    row("lint.settings", "Lint Settings…", "Format", undefined, c.openLintSettings),
    row("convert.open", "Convert…", "Convert", undefined, c.openConvert),
    row("convert.yaml", "Convert JSON \u2192 YAML", "Convert", undefined, () => c.convert("json>yaml")),
    row("convert.base64", "Base64 Decode", "Convert", undefined, () => c.convert("base64.decode")),
    row("convert.sha256", "SHA-256 Hash", "Convert", undefined, () => c.convert("hash.sha256")),
    row("assist.explain", "Explain Selection", "Assist", "⌘E", c.explain),
    row("assist.fix", "Fix with AI", "Assist", "⇧⌘E", c.fix),
    row("assist.edit", "Edit with AI…", "Assist", "⌘I", c.rewrite),
    row("assist.settings", "AI Assist Settings…", "Assist", undefined, c.openAssistSettings),
  ];
}
