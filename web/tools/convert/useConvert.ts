/** The convert panel's share of the App: its open flag, the actions and the panel's inputs. */
import { useMemo, useRef, useState } from "react";
import { convertActions, type ConvertHost } from "./actions";
import type { ConvertPanelProps } from "./ConvertPanel";
import { convertInput, scopeLabel } from "./run";

export function useConvert(host: ConvertHost) {
  const [convertOpen, setConvertOpen] = useState(false);
  const latest = useRef(host);
  latest.current = host;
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
