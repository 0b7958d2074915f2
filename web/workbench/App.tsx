// The page's one top-level component: it composes one hook per concern and wires them together.
// Each hook's logic lives in plain modules beside it.
import { useMemo } from "react";
import { EditorArea } from "../editor/EditorArea";
import { plainPlan, type EditorTab } from "../editor/types";
import { useEditorState } from "../editor/useEditorState";
import { apiFixLints } from "./api";
import { PlainFrame } from "./PlainFrame";
import { inDesktopShell } from "./shell";
import { tabKey } from "./tabs";
import { useTestHooks } from "./testHooks";
import { useToast } from "./toast";
import { useDocuments } from "./useDocuments";
import { useDock } from "./useDock";
import { usePacks } from "./usePacks";
import { useSave } from "./useSave";
import { useViewSettings } from "./useViewSettings";

export function App() {
  const { toastText, showToast } = useToast();
  const packs = usePacks();
  const dock = useDock();
  const docs = useDocuments({ installedPacks: packs.latestInstalledPacks, showToast, onFolder: dock.showFolder });
  const view = useViewSettings({
    onStyleLintOff: () => docs.setTabs((ts) => ts.map((t) => ({ ...t, styleDiags: [] }))),
  });

  // Analysis: until the scheduler is wired in, an edit gives the plain plan at once.
  const scheduleAnalysis = (text: string, tabId: number) => docs.updateTab(tabId, { plan: plainPlan(text) });
  // Lint fixes: until the in-page fixes exist, the backend's fixer alone.
  const runLintFix = async (tab: EditorTab, text: string) => (inDesktopShell() ? apiFixLints(tabKey(tab), text) : null);

  const ed = useEditorState({ activeTab: docs.activeTab, updateTab: docs.updateTab, scheduleAnalysis, showToast });
  const saving = useSave({
    latestTabs: docs.latestTabs,
    latestActiveId: docs.latestActiveId,
    switches: view.live,
    runLintFix,
    caret: () => ed.caretRef.current,
    commitEditTo: ed.commitEditTo,
    updateTab: docs.updateTab,
    showToast,
  });

  const { diagnostics, styleDiags } = docs.activeTab;
  const shownDiagnostics = useMemo(() => [...(diagnostics ?? []), ...(styleDiags ?? [])], [diagnostics, styleDiags]);

  useTestHooks({
    openPath: docs.openPath,
    openFolder: dock.showFolder,
    save: saving.save,
    saveTo: saving.saveTo,
    closeTab: docs.closeTab,
    activate: docs.setActiveId,
    tabs: () => docs.latestTabs.current,
    activeId: () => docs.latestActiveId.current,
  });

  return (
    <div className="app">
      {/* The frame: menu bar, tab strip, options bar, rail, dock, status bar and the panels go here. */}
      <PlainFrame
        tabs={docs.tabs}
        activeId={docs.activeTab.id}
        canFiles={inDesktopShell()}
        dockWidth={view.dockWidth}
        onSelect={docs.setActiveId}
        onClose={(id) => void docs.closeTab(id)}
        onNew={docs.newFile}
        onOpen={() => void docs.openFile()}
        onSave={() => void saving.save()}
        onSaveAs={() => void saving.saveAs()}
      >
        <EditorArea ed={ed} diagnostics={shownDiagnostics} lineH={view.lineHeight} wrap={view.wordWrap} />
      </PlainFrame>
      {toastText !== null && <div className="toast">{toastText}</div>}
    </div>
  );
}
