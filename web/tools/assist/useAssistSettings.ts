/** The assistant's configuration in the App: loaded at start, the key read from the credential store. */
import { createElement, useEffect, useState } from "react";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import type { PanelEntry } from "../panel";
import { AssistSettingsPanel } from "./AssistSettingsPanel";
import { assistKeyBackend } from "./client";
import { loadAssistConfig, saveAssistEntry, type AssistConfig } from "./config";
import { KEY_NOT_STORED, KeyKeeper } from "./key-keeper";
import { NEEDS_DESKTOP } from "./explain";

export interface AssistSettingsHost {
  inDesktopShell: () => boolean;
}

export const assistSettingsCommands = (a: { openAssistSettings: CommandRun }) =>
  commandEntries({ "assist.settings": { title: "AI Assist Settings…", run: a.openAssistSettings } });

export function useAssistSettings(host: AssistSettingsHost) {
  const [initial] = useState(() => loadAssistConfig());
  const [assistConfig, setAssistConfig] = useState<AssistConfig>(initial.config);
  const [assistSettingsOpen, setAssistSettingsOpen] = useState(false);
  const showToast = useShowToast();
  const latest = useLatest({ host, assistConfig });

  const [keeper] = useState(
    () =>
      new KeyKeeper(assistKeyBackend, {
        onKey: (api_key) => setAssistConfig((c) => ({ ...c, api_key })),
        onLegacyMoved: () => saveAssistEntry(latest.current.assistConfig),
        onSaveFailed: (err) => showToast(`${KEY_NOT_STORED} — ${err}`),
      }),
  );
  useEffect(() => {
    if (latest.current.host.inDesktopShell()) void keeper.start(initial.legacyKey);
  }, [keeper, initial]);

  const saveAssistConfig = (config: AssistConfig) => {
    const { host: h, assistConfig: inForce } = latest.current;
    latest.current.assistConfig = config;
    setAssistConfig(config);
    saveAssistEntry(config);
    if (h.inDesktopShell()) void keeper.save(config.api_key, inForce.api_key);
    else if (config.api_key && config.api_key !== inForce.api_key) showToast(`${KEY_NOT_STORED} — ${NEEDS_DESKTOP}`);
  };

  return {
    assistConfig,
    panel: {
      id: "assist-settings",
      place: "top",
      open: assistSettingsOpen,
      render: () =>
        createElement(AssistSettingsPanel, {
          config: assistConfig,
          onSave: saveAssistConfig,
          onClose: () => setAssistSettingsOpen(false),
        }),
    } satisfies PanelEntry,
    commands: assistSettingsCommands({ openAssistSettings: () => setAssistSettingsOpen(true) }),
  };
}
