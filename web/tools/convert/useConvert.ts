/** The convert panel's share of the App: its open flag, the actions and the panel's inputs. */
import { createElement, useMemo, useState } from "react";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import { apiConvert } from "../../platform/api";
import { inDesktopShell } from "../../platform/shell";
import { useSelectionBefore } from "../tracked-range";
import { convertActions, type ConvertHost } from "./actions";
import { browserConvert } from "./browser-convert";
import type { PanelEntry } from "../panel";
import { ConvertPanel, type ConvertPanelProps } from "./ConvertPanel";
import { convertInput, scopeLabel } from "./run";

/** The backend inside the desktop shell, the local versions in the browser preview. */
export async function convertHere(op: string, text: string): Promise<string> {
  return inDesktopShell() ? apiConvert(op, text) : browserConvert(op, text);
}

export const convertCommands = (c: { openConvert: CommandRun; runConversion: (op: string) => unknown }) =>
  commandEntries({
    "convert.open": { title: "Convert…", run: c.openConvert },
    "convert.yaml": { title: "Convert JSON \u2192 YAML", run: () => c.runConversion("json>yaml") },
    "convert.base64": { title: "Base64 Decode", run: () => c.runConversion("base64.decode") },
    "convert.sha256": { title: "SHA-256 Hash", run: () => c.runConversion("hash.sha256") },
  });

export function useConvert(host: Omit<ConvertHost, "convert" | "showToast">) {
  const [convertOpen, setConvertOpen] = useState(false);
  const showToast = useShowToast();
  const latest = useLatest<ConvertHost>({ ...host, convert: convertHere, showToast });
  const actions = useMemo(() => convertActions(() => latest.current), []);
  // The runs' ranges follow each text of the active tab drawn.
  actions.follow(host.tab, useSelectionBefore(host.tab.id, host.selection));

  const panelProps: ConvertPanelProps = {
    scopeLabel: scopeLabel(host.selection),
    language: host.tab.language,
    text: convertInput(host.tab, host.selection),
    run: actions.runConvertOp,
    onReplace: actions.replaceWithResult,
    onNewTab: actions.openResultInNewTab,
    onCopy: actions.copyResult,
    onClose: () => {
      actions.panelClosed();
      setConvertOpen(false);
    },
  };

  return {
    convertOpen,
    toggleConvert: () => {
      if (convertOpen) actions.panelClosed();
      setConvertOpen((o) => !o);
    },
    panel: { id: "convert", place: "main", open: convertOpen, render: () => createElement(ConvertPanel, panelProps) } satisfies PanelEntry,
    commands: convertCommands({ openConvert: () => setConvertOpen(true), runConversion: actions.runConversion }),
  };
}
