/** The lint settings panel's share of the App. */
import { createElement, useEffect, useState } from "react";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import { LINT_NOT_READ, loadLintSettings, readLintSettings, storeLintSettings, type LintSettingsHost, type ReadLint } from "./actions";
import type { PanelEntry } from "../panel";
import type { LintConfig } from "./lint-config";
import { LintSettingsPanel } from "./LintSettingsPanel";

export const lintSettingsCommands = (l: { openLintSettings: CommandRun }) =>
  commandEntries({ "lint.settings": { title: "Lint Settings…", run: l.openLintSettings } });

/** What the panel shows beside the settings: the switch of all style warnings, which the view settings own. */
export interface StyleLintSwitch {
  styleLint: boolean;
  toggleStyleLint(): void;
}

export function useLintSettings(host: Omit<LintSettingsHost, "showToast"> & StyleLintSwitch) {
  const [lintSettings, setLintSettings] = useState<ReadLint | null>(null);
  const showToast = useShowToast();
  const latest = useLatest<LintSettingsHost>({ ...host, showToast });
  const get = () => latest.current;

  // The lint jobs read the file from the start: a file they cannot read is said at once.
  useEffect(() => {
    if (get().inDesktopShell()) void readLintSettings(get);
  }, []);

  const openLintSettings = async () => {
    const stored = await loadLintSettings(get);
    if (stored) setLintSettings(stored);
  };

  // The panel stays open with its edits until the store succeeded, so a failed save loses nothing;
  // it closes only if it still shows the opening that was saved.
  const saveLintSettings = async (cfg: LintConfig) => {
    const opened = lintSettings;
    if (await storeLintSettings(get, cfg)) setLintSettings((cur) => (cur === opened ? null : cur));
  };

  const closeLintSettings = () => setLintSettings(null);
  const panel: PanelEntry = {
    id: "lint-settings",
    place: "top",
    open: lintSettings !== null,
    render: () =>
      lintSettings &&
      createElement(LintSettingsPanel, {
        config: lintSettings.stored,
        problem: lintSettings.problem === null ? undefined : `${LINT_NOT_READ} — ${lintSettings.problem}`,
        styleLint: host.styleLint,
        onToggleStyleLint: host.toggleStyleLint,
        onSave: saveLintSettings,
        onClose: closeLintSettings,
      }),
  };

  return { panel, commands: lintSettingsCommands({ openLintSettings }) };
}
