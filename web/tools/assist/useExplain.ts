/** The explain popup in the App: `explainCode` and the popup's actions. */
import { createElement, useState } from "react";
import { flushSync } from "react-dom";
import { useLatest } from "../../editor/latest";
import { useShowToast } from "../../editor/toast";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import type { EditorTab, SelectionInfo } from "../../editor/types";
import { copyWithToast } from "../convert/actions";
import type { PanelEntry } from "../panel";
import { AssistLane } from "./client";
import type { AssistConfig } from "./config";
import { ExplainPopup, type ExplainPopupProps } from "./ExplainPopup";
import {
  beginExplain,
  closedExplainPopup,
  explainClosed,
  explainDelta,
  explainDone,
  explainError,
  explainStopped,
  NEEDS_DESKTOP,
  NOTHING_TO_EXPLAIN,
  type ExplainPopupState,
} from "./explain";

export interface ExplainHost {
  inDesktopShell: () => boolean;
  selection: SelectionInfo;
  activeTab: EditorTab;
  assistConfig: AssistConfig;
}

export const explainCommands = (e: { explainCode: CommandRun }) =>
  commandEntries({ "assist.explain": { title: "Explain Selection", run: e.explainCode } });

export function useExplain(host: ExplainHost) {
  const [explainPopup, setExplainPopup] = useState<ExplainPopupState>(closedExplainPopup);
  const latest = useLatest(host);
  const [lane] = useState(() => new AssistLane());
  const showToast = useShowToast();

  const explainCode = () => {
    const h = latest.current;
    if (!h.inDesktopShell()) return showToast(NEEDS_DESKTOP);
    const begun = beginExplain(h.selection, h.activeTab.text);
    if (!begun) return showToast(NOTHING_TO_EXPLAIN);
    setExplainPopup(begun.popup);
    lane.start(
      { kind: "explain", language: h.activeTab.language, code: begun.code, config: h.assistConfig },
      {
        onDeltas: (pieces) => flushSync(() => setExplainPopup((s) => explainDelta(s, pieces))),
        onDone: (answer) => setExplainPopup((s) => explainDone(s, answer)),
        onError: (message) => setExplainPopup((s) => explainError(s, message)),
      },
    );
  };

  const explainProps: ExplainPopupProps = {
    title: explainPopup.title,
    model: host.assistConfig.model,
    status: explainPopup.status,
    text: explainPopup.text,
    onClose: () => {
      lane.stop();
      setExplainPopup(explainClosed);
    },
    onStop: () => {
      lane.stop();
      setExplainPopup(explainStopped);
    },
    onCopy: () => void copyWithToast(explainPopup.text.toString(), showToast),
    onRetry: explainCode,
  };

  return {
    explainCode,
    panel: { id: "explain", place: "top", open: explainPopup.open, render: () => createElement(ExplainPopup, explainProps) } satisfies PanelEntry,
    commands: explainCommands({ explainCode }),
  };
}
