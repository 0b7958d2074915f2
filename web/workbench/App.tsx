// The page's one top-level component: it composes one hook per concern and wires them together.
// Each hook's logic lives in plain modules beside it.
import { useMemo, type CSSProperties } from "react";
import { EditorArea } from "../editor/EditorArea";
import { useEditorState } from "../editor/useEditorState";
import { useConvert } from "../tools/convert/useConvert";
import { useFixFormat } from "../tools/fix-format/useFixFormat";
import { useLintSettings } from "../tools/lint-settings/useLintSettings";
import { tsDiagnostics } from "../tools/ts/client";
import { joinDiagnostics } from "./analysis";
import { MenuBar } from "./commands/MenuBar";
import { cycledTabId, globalShortcut, tabIdAt } from "./commands/shortcuts";
import { keyLabel } from "./commands/table";
import { useCommands } from "./commands/useCommands";
import { apiLintConfig, apiSetLintConfig } from "../platform/api";
import { useOutline } from "./dock/useOutline";
import { anyPanelOpen, Panels, type PanelEntry } from "./panels";
import { SideDock } from "./dock/SideDock";
import { ActivityRail } from "./frame/ActivityRail";
import { OptionsBar } from "./frame/OptionsBar";
import { StatusBar } from "./frame/StatusBar";
import { TabStrip } from "./frame/TabStrip";
import { useLatestActions } from "../editor/latest";
import { findTab } from "../editor/types";
import { ToastContext, useShowToast, useToast } from "../editor/toast";
import { missingPack } from "./packs-panel/install";
import { useLangPacksPanel } from "./packs-panel/useLangPacksPanel";
import { inDesktopShell } from "../platform/shell";
import { useTabHeads } from "./tab-heads";
import { nextUntitledName, untitledTab } from "./tabs";
import { useTestHooks } from "./testHooks";
import { useAnalysis } from "./useAnalysis";
import { useDocuments } from "./useDocuments";
import { useDock } from "./useDock";
import { usePacks } from "./usePacks";
import { replyReads } from "../platform/reply-reader";
import { useSave } from "./useSave";
import { useViewSettings } from "./useViewSettings";
import { useAssistSettings } from "../tools/assist/useAssistSettings";
import { useEditSession } from "../tools/assist/useEditSession";
import { useExplain } from "../tools/assist/useExplain";

export function App() {
  const { toastText, showToast } = useToast();
  return (
    <ToastContext.Provider value={showToast}>
      <Workbench toastText={toastText} />
    </ToastContext.Provider>
  );
}

// Inside the toast's provider, so that its hooks reach it.
function Workbench({ toastText }: { toastText: string | null }) {
  const showToast = useShowToast();
  const packs = usePacks();
  const dock = useDock();
  const docs = useDocuments({ installedPacks: packs.latestInstalledPacks, onFolder: dock.showFolder });
  const view = useViewSettings({ onStyleLintOff: () => docs.clearStyleDiags() });

  const analysis = useAnalysis({
    latestTabs: docs.latestTabs,
    installedPacks: packs.latestInstalledPacks,
    switches: view.live,
    updateTab: docs.updateTab,
    activeTab: docs.activeTab,
  });
  const langPacks = useLangPacksPanel({ packs, latestTabs: docs.latestTabs, analyzeTabNow: analysis.analyzeTabNow });
  const ed = useEditorState(
    {
      activeTab: docs.activeTab,
      commitText: docs.commitText,
      scheduleAnalysis: analysis.scheduleAnalysis,
    },
    { isCommandKey: (e) => globalShortcut(e) !== null },
  );
  // What the actions that wait for the backend need to find and change the tab they began on.
  const tabEdits = {
    latestTabs: docs.latestTabs,
    latestActiveId: docs.latestActiveId,
    caret: ed.edits.caret,
    commitEditTo: ed.edits.commitEditTo,
    updateTab: docs.updateTab,
  };
  const fixFormat = useFixFormat(tabEdits);
  const saving = useSave({ ...tabEdits, switches: view.live, runLintFix: fixFormat.runLintFix, releasePath: docs.releasePath });

  // A result that waited for the backend goes into the tab it was made from, active or not.
  const findTabById = (id: number) => findTab(docs.latestTabs.current, id);
  const commitResultTo = (id: number, before: string, text: string, caret: number) =>
    ed.edits.commitEditTo(id, { text: before, caret: id === docs.latestActiveId.current ? ed.edits.caret() : 0 }, text, true, caret);
  const convert = useConvert({
    tab: docs.activeTab,
    selection: ed.cursors.selection,
    findTab: findTabById,
    commitEditTo: commitResultTo,
    openUntitled: (text) => docs.addTab(untitledTab(nextUntitledName(), text, true)),
  });
  const lint = useLintSettings({
    inDesktopShell,
    lintConfig: apiLintConfig,
    setLintConfig: apiSetLintConfig,
    scheduleAnalysis: analysis.scheduleAnalysis,
    activeTab: docs.activeTab,
    clearStyleDiags: docs.clearStyleDiags,
    styleLint: view.styleLint,
    toggleStyleLint: view.toggleStyleLint,
  });

  const assist = useAssistSettings({ inDesktopShell });
  const assistHost = { inDesktopShell, selection: ed.cursors.selection, activeTab: docs.activeTab, assistConfig: assist.assistConfig };
  const explain = useExplain(assistHost);
  const edit = useEditSession({
    ...assistHost,
    findTab: findTabById,
    shownDiagnostics: joinDiagnostics,
    undoKeys: keyLabel("edit.undo"),
    commitEditTo: commitResultTo,
  });
  const assistActions = {
    explain: { run: explain.explainCode, keys: keyLabel("assist.explain") },
    fix: { run: () => edit.startEdit("fix"), keys: keyLabel("assist.fix") },
    edit: { run: () => edit.startEdit("edit"), keys: keyLabel("assist.edit") },
  };

  const tab = docs.activeTab;
  const outline = useOutline(dock.dockPanel === "outline", tab.id, tab.text, tab.language);
  const absentPack = missingPack(tab, packs.installedPacks);
  // The frame's parts are memoised: these keep their identity across draws so that typing, which
  // changes only the text, draws none of them again.
  const heads = useTabHeads(docs.tabs);
  const head = heads.find((h) => h.id === tab.id) ?? heads[0];
  const frame = useLatestActions({
    closeTab: (id: number) => void docs.closeTab(id),
    newFile: docs.newFile,
    onTheme: view.onTheme,
    format: () => void fixFormat.doFormat(),
    toggleConvert: convert.toggleConvert,
    addPack: (id: string) => langPacks.setPackInstalled(id, true),
    toggleDock: dock.toggleDock,
    openPath: (path: string) => void docs.openReported(path),
    openRefused: (why: string) => showToast(`Open failed — ${why}`),
    openFolder: () => void docs.openFolder(),
    revealLine: ed.edits.revealLine,
  });
  const addPack = useMemo(
    () => absentPack && { name: absentPack.name, onAdd: () => frame.addPack(absentPack.id) },
    [absentPack, frame],
  );

  const activate = (id: number | null) => id !== null && docs.setActiveId(id);
  // Each hook gives its own rows of the command table; the menus order them.
  const { commands, openPalette, panel: palette } = useCommands(
    {
      ...docs.commands,
      ...saving.commands,
      ...ed.commands,
      ...view.commands,
      ...dock.commands,
      ...langPacks.commands,
      ...fixFormat.commands,
      ...lint.commands,
      ...convert.commands,
      ...explain.commands,
      ...edit.commands,
      ...assist.commands,
    },
    {
      findNext: ed.find.next,
      findPrev: ed.find.prev,
      switchTab: (index) => activate(tabIdAt(docs.latestTabs.current, index)),
      cycleTab: (step) => activate(cycledTabId(docs.latestTabs.current, docs.latestActiveId.current, step)),
    },
  );

  const panels: PanelEntry[] = [
    convert.panel,
    palette,
    langPacks.panel,
    lint.panel,
    assist.panel,
    explain.panel,
    edit.panel,
  ];

  useTestHooks({
    openPath: docs.openPath,
    openFolder: dock.showFolder,
    save: saving.save,
    saveTo: saving.saveTo,
    closeTab: docs.closeTab,
    activate: docs.setActiveId,
    tabs: () => docs.latestTabs.current,
    activeId: () => docs.latestActiveId.current,
    undo: ed.edits.undo,
    tsDiagnostics,
    theme: view.onTheme,
    openLangPacks: langPacks.openLangPacks,
    replyReads: () => ({ ...replyReads }),
  });

  return (
    <div className="app">
      <MenuBar
        commands={commands}
        onPalette={openPalette}
        theme={view.theme}
        onTheme={frame.onTheme}
        activeName={tab.name}
        dirty={tab.dirty}
      />
      <TabStrip
        tabs={heads}
        activeId={tab.id}
        onSelect={docs.setActiveId}
        onClose={frame.closeTab}
        onNew={frame.newFile}
      />
      <OptionsBar
        tab={head}
        lines={tab.plan.total_lines}
        onFormat={frame.format}
        onConvert={frame.toggleConvert}
        convertActive={convert.convertOpen}
        addPack={addPack}
      />
      <div className="main" style={{ "--dock-w": `${view.dockWidth}px` } as CSSProperties}>
        <ActivityRail
          active={dock.dockPanel}
          onPick={frame.toggleDock}
          convertActive={convert.convertOpen}
          onConvert={frame.toggleConvert}
        />
        {dock.dockPanel && (
          <>
            <SideDock
              panel={dock.dockPanel}
              tabs={heads}
              activeId={tab.id}
              outline={outline}
              rootFolder={dock.rootFolder}
              canFiles={inDesktopShell()}
              onOpenFile={frame.openPath}
              onOpenRefused={frame.openRefused}
              onOpenFolder={frame.openFolder}
              onSelectTab={docs.setActiveId}
              onJump={frame.revealLine}
            />
            <div className="dock-resizer" title="Drag to resize" aria-hidden="true" onMouseDown={view.startDockResize} />
          </>
        )}
        <EditorArea
          ed={ed}
          diagnostics={analysis.shownDiagnostics}
          lineH={view.lineHeight}
          wrap={view.wordWrap}
          assistActions={assistActions}
          panelsOpen={anyPanelOpen(panels)}
        />
        <Panels panels={panels} place="main" />
      </div>
      <StatusBar tab={head} theme={view.theme} />
      <Panels panels={panels} place="top" />
      {toastText !== null && <div className="toast">{toastText}</div>}
    </div>
  );
}
