// Save and Save As… on the save pipeline; both exist only inside the desktop shell.
import type { MutableRefObject } from "react";
import { useLatest } from "../editor/latest";
import { useShowToast } from "../editor/toast";
import { commandEntries, type CommandRun } from "../editor/command-entry";
import { findTab, type EditorTab, type FixResult } from "../editor/types";
import type { SavedPatch } from "./save";
import { apiFormatDocument, apiRehighlight, apiWriteFile } from "../platform/api";
import { confirmUtf8Save, pickSavePath } from "./dialogs";
import { saveTo, type SaveDeps } from "./save";
import { inDesktopShell } from "../platform/shell";

export interface SaveHost {
  latestTabs: MutableRefObject<EditorTab[]>;
  latestActiveId: MutableRefObject<number>;
  switches: MutableRefObject<{ fixOnSave: boolean; formatOnSave: boolean }>;
  runLintFix: (tab: EditorTab, text: string) => Promise<FixResult | null>;
  caret: () => number;
  commitEditTo: (id: number, before: { text: string; caret: number }, text: string, force: boolean) => void;
  updateTab: (id: number, patch: SavedPatch) => void;
  releasePath: (path: string, keep: number) => Promise<void>;
}

export const saveCommands = (s: { canFiles: boolean; save: CommandRun; saveAs: CommandRun }) =>
  commandEntries({
    "file.save": { title: "Save", enabled: s.canFiles, run: s.save },
    "file.saveAs": { title: "Save As…", enabled: s.canFiles, run: s.saveAs },
  });

export function useSave(host: SaveHost) {
  // A save outlives the draw that started it: each step calls the latest host.
  const latest = useLatest(host);
  const showToast = useShowToast();
  const deps: SaveDeps = {
    tab: (id) => findTab(latest.current.latestTabs.current, id),
    switches: () => latest.current.switches.current,
    runLintFix: (tab, text) => latest.current.runLintFix(tab, text),
    formatDocument: apiFormatDocument,
    writeFile: apiWriteFile,
    rehighlight: apiRehighlight,
    caret: () => latest.current.caret(),
    commit: (id, before, text) => latest.current.commitEditTo(id, before, text, true),
    updateTab: (id, patch) => latest.current.updateTab(id, patch),
    showToast,
    releasePath: (path, keep) => latest.current.releasePath(path, keep),
    confirmUtf8Save,
  };
  const active = () => deps.tab(host.latestActiveId.current);

  const save = async () => {
    const t = active();
    if (!inDesktopShell() || !t) return;
    const path = t.path ?? (await pickSavePath(t.name));
    if (path !== null) await saveTo(deps, t.id, path);
  };

  const saveAs = async () => {
    const t = active();
    if (!inDesktopShell() || !t) return;
    // A saved file's own path, so the dialog opens in its folder.
    const path = await pickSavePath(t.path ?? t.name);
    if (path !== null) await saveTo(deps, t.id, path);
  };

  return {
    save,
    saveAs,
    saveTo: (path: string) => saveTo(deps, host.latestActiveId.current, path),
    commands: saveCommands({ canFiles: inDesktopShell(), save, saveAs }),
  };
}
