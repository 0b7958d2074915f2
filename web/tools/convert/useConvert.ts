/** The convert panel's share of the App: its open flag, the actions and the panel's inputs. */
import { useMemo, useState } from "react";
import { useLatest } from "../../editor/latest";
import { apiConvert } from "../../platform/api";
import { inDesktopShell } from "../../platform/shell";
import { convertActions, type ConvertHost } from "./actions";
import { browserConvert } from "./browser-convert";
import type { ConvertPanelProps } from "./ConvertPanel";
import { convertInput, scopeLabel } from "./run";

/** The backend inside the desktop shell, the local versions in the browser preview. */
export async function convertHere(op: string, text: string): Promise<string> {
  return inDesktopShell() ? apiConvert(op, text) : browserConvert(op, text);
}

export function useConvert(host: Omit<ConvertHost, "convert">) {
  const [convertOpen, setConvertOpen] = useState(false);
  const latest = useLatest<ConvertHost>({ ...host, convert: convertHere });
  const actions = useMemo(() => convertActions(() => latest.current), []);

  const panelProps: ConvertPanelProps = {
    scopeLabel: scopeLabel(host.selection),
    language: host.tab.language,
    text: convertInput(host.tab, host.selection),
    run: actions.runConvertOp,
    onReplace: actions.replaceWithResult,
    onNewTab: actions.openResultInNewTab,
    onCopy: actions.copyResult,
    onClose: () => setConvertOpen(false),
  };

  return {
    convertOpen,
    openConvert: () => setConvertOpen(true),
    toggleConvert: () => setConvertOpen((o) => !o),
    runConversion: actions.runConversion,
    panelProps,
  };
}
