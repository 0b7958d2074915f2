// Fix Lint Issues and Format Document as App actions; each step of a waiting action reads the
// latest tabs and calls the latest host.
import type { MutableRefObject } from "react";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import { findTab, type EditorTab, type TabPatch } from "../../editor/types";
import { apiFixLints, apiFormatDocument, apiRehighlight } from "../../platform/api";
import { inDesktopShell } from "../../platform/shell";
import { doFormat, fixLints, runLintFix, type ActionHost } from "./actions";

export interface FixFormatHost {
  latestTabs: MutableRefObject<EditorTab[]>;
  latestActiveId: MutableRefObject<number>;
  caret: () => number;
  commitEditTo: (id: number, before: { text: string; caret: number }, text: string, force: boolean) => void;
  updateTab: (id: number, patch: TabPatch) => void;
}

const backend = { fixLints: apiFixLints, formatDocument: apiFormatDocument, rehighlight: apiRehighlight };

export const fixFormatCommands = (f: { doFormat: CommandRun; fixLints: CommandRun }) =>
  commandEntries({
    "format.document": { title: "Format Document", run: f.doFormat },
    "lint.fix": { title: "Fix Lint Issues", run: f.fixLints },
  });

export function useFixFormat(host: FixFormatHost) {
  const latest = useLatest(host);
  const showToast = useShowToast();
  const tab = (id: number) => findTab(latest.current.latestTabs.current, id);
  const actions: ActionHost = {
    inShell: inDesktopShell,
    backend,
    activeTab: () => tab(latest.current.latestActiveId.current),
    tab,
    caret: () => latest.current.caret(),
    commitEditTo: (id, before, text) => latest.current.commitEditTo(id, before, text, true),
    updateTab: (id, patch) => latest.current.updateTab(id, patch),
    showToast,
  };
  const format = () => doFormat(actions);
  return {
    runLintFix: (t: EditorTab, text: string) => runLintFix(t, text, actions),
    doFormat: format,
    commands: fixFormatCommands({ doFormat: format, fixLints: () => fixLints(actions) }),
  };
}
