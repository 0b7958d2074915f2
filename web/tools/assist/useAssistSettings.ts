/** The assistant's configuration in the App: loaded at start, the key read from the credential store. */
import { createElement, useEffect, useState } from "react";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import type { PanelEntry } from "../panel";
import { AssistSettingsPanel } from "./AssistSettingsPanel";
import { assistKeyBackend } from "./client";
import { loadAssistConfig, saveAssistEntry, type AssistConfig } from "./config";
import { KEY_NOT_READ, KEY_NOT_REMOVED, KEY_NOT_STORED, KeyKeeper } from "./key-keeper";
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
  // Why the stored key could not be read: the key field cannot show it.
  const [keyProblem, setKeyProblem] = useState<string | null>(null);
  const showToast = useShowToast();
  const latest = useLatest({ host, assistConfig });

  const [keeper] = useState(
    () =>
      new KeyKeeper(assistKeyBackend, {
        onKey: (api_key) => setAssistConfig((c) => ({ ...c, api_key })),
        onLegacyMoved: () => saveAssistEntry(latest.current.assistConfig),
        onLoadFailed: (err) => {
          setKeyProblem(err);
          if (err !== null) showToast(`${KEY_NOT_READ} — ${err}`);
        },
        onSaveFailed: (err, removing) => showToast(`${removing ? KEY_NOT_REMOVED : KEY_NOT_STORED} — ${err}`),
      }),
  );
  useEffect(() => {
    if (latest.current.host.inDesktopShell()) void keeper.start(initial.legacyKey);
  }, [keeper, initial]);

  // A store that could not be read is read again first: the user may have unlocked it since, and
  // the store's own unlock prompt comes now, when the key is wanted.
  const openAssistSettings = async () => {
    if (latest.current.host.inDesktopShell() && keeper.readFailed) await keeper.retry();
    setAssistSettingsOpen(true);
  };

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
          keyProblem: keyProblem === null ? undefined : `${KEY_NOT_READ} — ${keyProblem}`,
          onSave: saveAssistConfig,
          onClose: () => setAssistSettingsOpen(false),
        }),
    } satisfies PanelEntry,
    commands: assistSettingsCommands({ openAssistSettings }),
  };
}
