// The open documents: the tab list, the active tab, and the actions that open, make and close them.
import { useEffect, useRef, type MutableRefObject } from "react";
import type { EditorTab } from "../editor/types";
import { apiAnalyzeDrop, apiCoreInfo, apiReadFile } from "./api";
import { confirmDiscard, pickFolder, pickOpenFile } from "./dialogs";
import { closeQuestion, closeTabIn, createDropHandler, mayQuit, tabFromFile, withCoreInfo } from "./documents";
import { useLatestState } from "./latest";
import { listenWhileMounted } from "./listeners";
import type { InstalledPacks } from "./packs";
import { inDesktopShell, loadWebviewModule, loadWindowModule } from "./shell";
import { initialTab, nextUntitledName, untitledTab } from "./tabs";

export interface DocumentsHost {
  /** The installed language packages as of the moment a file's reply arrives. */
  installedPacks: MutableRefObject<InstalledPacks>;
  showToast: (text: string) => void;
  /** Open Folder… chose a folder. */
  onFolder: (path: string) => void;
}

export function useDocuments(host: DocumentsHost) {
  const [tabs, setTabs, latestTabs] = useLatestState<EditorTab[]>(() => [initialTab()]);
  const [activeId, setActiveId, latestActiveId] = useLatestState(() => tabs[0].id);
  const activeTab = tabs.find((t) => t.id === activeId) ?? tabs[0];
  const hostRef = useRef(host);
  hostRef.current = host;

  const updateTab = (id: number, patch: Partial<EditorTab>) =>
    setTabs((ts) => (ts.some((t) => t.id === id) ? ts.map((t) => (t.id === id ? { ...t, ...patch } : t)) : ts));

  /** Appends a tab and makes it active. */
  const addTab = (tab: EditorTab) => {
    setTabs((ts) => [...ts, tab]);
    setActiveId(tab.id);
  };

  const activatePath = (path: string) => {
    const open = latestTabs.current.find((t) => t.path === path);
    if (open) setActiveId(open.id);
    return !!open;
  };

  const openPath = async (path: string) => {
    if (activatePath(path)) return;
    const file = await apiReadFile(path);
    // Another call for the same path may have opened it meanwhile (a double click, a drop seen twice).
    if (activatePath(path)) return;
    addTab(tabFromFile(file, hostRef.current.installedPacks.current));
  };

  const openFile = async () => {
    if (!inDesktopShell()) return;
    const path = await pickOpenFile();
    if (path !== null) await openPath(path);
  };

  const openFolder = async () => {
    if (!inDesktopShell()) return;
    const path = await pickFolder();
    if (path !== null) hostRef.current.onFolder(path);
  };

  const newFile = () => addTab(untitledTab(nextUntitledName()));

  const closeTab = async (id?: number) => {
    const target = id ?? latestActiveId.current;
    const tab = latestTabs.current.find((t) => t.id === target);
    if (tab?.dirty && !(await confirmDiscard(closeQuestion(tab.name)))) return;
    if (inDesktopShell()) apiAnalyzeDrop(target);
    const next = closeTabIn({ tabs: latestTabs.current, activeId: latestActiveId.current }, target);
    setTabs(next.tabs);
    setActiveId(next.activeId);
  };

  const openPathRef = useRef(openPath);
  openPathRef.current = openPath;

  useEffect(() => {
    if (!inDesktopShell()) return;
    let confirmed = false;
    return listenWhileMounted([
      {
        register: async () =>
          (await loadWindowModule()).getCurrentWindow().onCloseRequested(async (e) => {
            if (confirmed) return;
            const dirty = latestTabs.current.filter((t) => t.dirty);
            if (dirty.length === 0) return;
            e.preventDefault();
            if (await mayQuit(dirty, confirmDiscard)) {
              confirmed = true;
              await (await loadWindowModule()).getCurrentWindow().destroy();
            }
          }),
        onError: (err) => console.error("close-requested listener failed:", err),
      },
      {
        // A reload would lose every unsaved tab as quitting does, so it asks the same question.
        register: async () =>
          (await loadWindowModule()).getCurrentWindow().onReloadRequested(async (e) => {
            const dirty = latestTabs.current.filter((t) => t.dirty);
            if (dirty.length === 0) return;
            if (!(await mayQuit(dirty, confirmDiscard))) e.preventDefault();
          }),
        onError: (err) => console.error("reload-requested listener failed:", err),
      },
    ]);
  }, []);

  useEffect(() => {
    if (!inDesktopShell()) return;
    let live = true;
    const firstId = latestActiveId.current;
    apiCoreInfo().then(
      (info) => live && setTabs((ts) => withCoreInfo(ts, firstId, info)),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!inDesktopShell()) return;
    const onDrop = createDropHandler(
      (p) => void openPathRef.current(p).catch(() => {}),
      (text) => hostRef.current.showToast(text),
    );
    return listenWhileMounted([
      {
        register: async () => (await loadWebviewModule()).getCurrentWebview().onDragDropEvent(onDrop),
        onError: (err) => console.error("drag-drop (webview) listener failed:", err),
      },
      {
        register: async () => (await loadWindowModule()).getCurrentWindow().onDragDropEvent(onDrop),
        onError: (err) => console.error("drag-drop (window) listener failed:", err),
      },
    ]);
  }, []);

  return {
    tabs,
    setTabs,
    latestTabs,
    activeId,
    setActiveId,
    latestActiveId,
    activeTab,
    updateTab,
    addTab,
    openPath,
    openFile,
    openFolder,
    newFile,
    closeTab,
  };
}

export type Documents = ReturnType<typeof useDocuments>;
