// The page's one top-level component: it composes one hook per concern and wires them together.
// Each hook's logic lives in plain modules beside it.
import { useMemo } from "react";
import { EditorArea } from "../editor/EditorArea";
import { plainPlan, type EditorTab } from "../editor/types";
import { useEditorState } from "../editor/useEditorState";
import { ConvertPanel } from "../tools/convert/ConvertPanel";
import { useConvert } from "../tools/convert/useConvert";
import { LintSettingsPanel } from "../tools/lint-settings/LintSettingsPanel";
import { useLintSettings } from "../tools/lint-settings/useLintSettings";
import { joinDiagnostics } from "./analysis";
import { CommandPalette } from "./commands/CommandPalette";
import { MenuBar } from "./commands/MenuBar";
import { cycledTabId, tabIdAt } from "./commands/shortcuts";
import { useCommands } from "./commands/useCommands";
import { apiFixLints, apiLintConfig, apiSetLintConfig } from "./api";
import { PlainFrame } from "./PlainFrame";
import { inDesktopShell } from "./shell";
import { nextUntitledName, tabKey, untitledTab } from "./tabs";
import { useTestHooks } from "./testHooks";
import { useToast } from "./toast";
import { useDocuments } from "./useDocuments";
import { useDock } from "./useDock";
import { usePacks } from "./usePacks";
import { useSave } from "./useSave";
import { useViewSettings } from "./useViewSettings";
import { AssistEditDialog } from "../tools/assist/AssistEditDialog";
import { AssistSettingsPanel } from "../tools/assist/AssistSettingsPanel";
import { ExplainPopup } from "../tools/assist/ExplainPopup";
import { useAssistSettings } from "../tools/assist/useAssistSettings";
import { useEditSession } from "../tools/assist/useEditSession";
import { useExplain } from "../tools/assist/useExplain";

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

  const convert = useConvert({
    tab: docs.activeTab,
    selection: ed.selection,
    commitEdit: ed.commitEdit,
    showToast,
    openUntitled: (text) => docs.addTab(untitledTab(nextUntitledName(), text, true)),
  });
  const lint = useLintSettings({
    inDesktopShell,
    lintConfig: apiLintConfig,
    setLintConfig: apiSetLintConfig,
    showToast,
    scheduleAnalysis,
    activeTab: docs.activeTab,
  });

  const { diagnostics, styleDiags } = docs.activeTab;
  const shownDiagnostics = useMemo(() => [...(diagnostics ?? []), ...(styleDiags ?? [])], [diagnostics, styleDiags]);

  const assist = useAssistSettings({ inDesktopShell, showToast });
  const assistHost = { inDesktopShell, selection: ed.selection, activeTab: docs.activeTab, assistConfig: assist.assistConfig, showToast };
  const explain = useExplain(assistHost);
  const edit = useEditSession({
    ...assistHost,
    findTab: (id) => docs.latestTabs.current.find((t) => t.id === id),
    shownDiagnostics: joinDiagnostics,
    commitEditTo: (id, before, text) =>
      ed.commitEditTo(id, { text: before, caret: id === docs.latestActiveId.current ? ed.caretRef.current : 0 }, text, true),
  });
  const assistActions = { explain: explain.explainCode, fix: () => edit.startEdit("fix"), edit: () => edit.startEdit("edit") };

  // Until the dock's toggle, the packages panel and the fix and format actions are in the App.
  const pending = () => {};
  const activate = (id: number | null) => id !== null && docs.setActiveId(id);
  const { commands, paletteOpen, openPalette, closePalette } = useCommands(
    {
      canFiles: inDesktopShell(),
      newFile: docs.newFile,
      openFile: docs.openFile,
      openFolder: docs.openFolder,
      save: saving.save,
      saveAs: saving.saveAs,
      closeTab: () => docs.closeTab(),
      toggleDock: pending,
      format: pending,
      toggleFormatOnSave: view.toggleFormatOnSave,
      formatOnSave: view.formatOnSave,
      fixLints: pending,
      toggleFixOnSave: view.toggleFixOnSave,
      fixOnSave: view.fixOnSave,
      toggleStyleLint: view.toggleStyleLint,
      styleLint: view.styleLint,
      openFind: ed.openFind,
      openConvert: convert.openConvert,
      convert: convert.runConversion,
      undo: ed.doUndo,
      redo: ed.doRedo,
      selectAllOccurrences: ed.selectAllOccurrences,
      openLangPacks: pending,
      explain: explain.explainCode,
      fix: assistActions.fix,
      rewrite: assistActions.edit,
      openAssistSettings: assist.openAssistSettings,
      openLintSettings: lint.openLintSettings,
      gotoLine: ed.gotoLine,
      toggleWrap: view.toggleWrap,
      zoomIn: view.zoomIn,
      zoomOut: view.zoomOut,
      zoomReset: view.zoomReset,
    },
    {
      findNext: ed.findNext,
      findPrev: ed.findPrev,
      zoomBy: view.zoomBy,
      switchTab: (index) => activate(tabIdAt(docs.latestTabs.current, index)),
      cycleTab: (step) => activate(cycledTabId(docs.latestTabs.current, docs.latestActiveId.current, step)),
    },
  );

  useTestHooks({
    openPath: docs.openPath,
    openFolder: dock.showFolder,
    save: saving.save,
    saveTo: saving.saveTo,
    closeTab: docs.closeTab,
    activate: docs.setActiveId,
    tabs: () => docs.latestTabs.current,
    activeId: () => docs.latestActiveId.current,
    openAssistSettings: assist.openAssistSettings,
    undo: ed.doUndo,
  });

  return (
    <div className="app">
      <MenuBar
        commands={commands}
        onPalette={openPalette}
        theme={view.theme}
        onTheme={view.onTheme}
        activeName={docs.activeTab.name}
        dirty={docs.activeTab.dirty}
      />
      {/* The frame: tab strip, options bar, rail, dock, status bar and the panels go here. */}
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
        convertActive={convert.convertOpen}
        onConvert={convert.toggleConvert}
      >
        <EditorArea
          ed={ed}
          diagnostics={shownDiagnostics}
          lineH={view.lineHeight}
          wrap={view.wordWrap}
          assistActions={assistActions}
          panelsOpen={
            paletteOpen ||
            convert.convertOpen ||
            lint.lintSettings !== null ||
            assist.assistSettingsOpen ||
            explain.explainPopup.open ||
            edit.editSession !== null
          }
        />
        {convert.convertOpen && <ConvertPanel {...convert.panelProps} />}
      </PlainFrame>
      {paletteOpen && <CommandPalette commands={commands} onClose={closePalette} />}
      {lint.lintSettings && (
        <LintSettingsPanel
          config={lint.lintSettings}
          styleLint={view.styleLint}
          onToggleStyleLint={view.toggleStyleLint}
          onSave={lint.saveLintSettings}
          onClose={lint.closeLintSettings}
        />
      )}
      {assist.assistSettingsOpen && (
        <AssistSettingsPanel config={assist.assistConfig} onSave={assist.saveAssistConfig} onClose={assist.closeAssistSettings} />
      )}
      {explain.explainPopup.open && <ExplainPopup {...explain.explainProps} />}
      {edit.editSession && <AssistEditDialog state={edit.editSession} {...edit.editProps} />}
      {toastText !== null && <div className="toast">{toastText}</div>}
    </div>
  );
}
