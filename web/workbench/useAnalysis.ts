// The analysis scheduler as App state: one for the page, reading the latest tabs, packages and
// style switch whenever its timers fire.
import { useMemo, useState, type MutableRefObject } from "react";
import { useLatest } from "../editor/latest";
import { findTab, type EditorTab, type TabPatch } from "../editor/types";
import { tsDiagnosticsYielding } from "../tools/ts/client";
import { createAnalysisScheduler, joinDiagnostics } from "./analysis";
import { apiAnalyze, apiAnalyzeFresh, apiExtDiagnostics, apiStyleDiags } from "../platform/api";
import { packAllows, type InstalledPacks } from "./packs";
import { inDesktopShell } from "../platform/shell";

export interface AnalysisHost {
  latestTabs: MutableRefObject<EditorTab[]>;
  installedPacks: MutableRefObject<InstalledPacks>;
  switches: MutableRefObject<{ styleLint: boolean }>;
  updateTab: (id: number, patch: TabPatch) => void;
  activeTab: EditorTab;
}

export function useAnalysis(host: AnalysisHost) {
  const latest = useLatest(host);
  const [scheduler] = useState(() =>
    createAnalysisScheduler({
      inShell: inDesktopShell,
      tab: (id) => findTab(latest.current.latestTabs.current, id),
      installedPacks: () => latest.current.installedPacks.current,
      packAllows,
      styleLint: () => latest.current.switches.current.styleLint,
      updateTab: (id, patch) => latest.current.updateTab(id, patch),
      tsDiagnostics: tsDiagnosticsYielding,
      backend: {
        analyze: apiAnalyze,
        analyzeFresh: apiAnalyzeFresh,
        extDiagnostics: apiExtDiagnostics,
        styleDiags: apiStyleDiags,
      },
    }),
  );
  const { diagnostics, styleDiags } = host.activeTab;
  const shownDiagnostics = useMemo(() => joinDiagnostics({ diagnostics, styleDiags }), [diagnostics, styleDiags]);
  return { ...scheduler, shownDiagnostics };
}
