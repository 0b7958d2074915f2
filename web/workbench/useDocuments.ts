// The open documents: the tab list, the active tab, and the actions that open, make and close them.
import { useEffect, useLayoutEffect, useState, type MutableRefObject } from "react";
import { commandEntries, type CommandRun } from "../editor/command-entry";
import { findTab, type EditorTab } from "../editor/types";
import { apiAnalyzeDrop, apiCoreInfo, apiReadFile } from "../platform/api";
import { confirmDiscard, pickFolder, pickOpenFile } from "./dialogs";
import { closeQuestion, closeTabIn, createDropHandler, mayQuit, tabFromFile, withCoreInfo } from "./documents";
import { useLatest, useLatestState, type Update } from "../editor/latest";
import { useShowToast } from "../editor/toast";
import { listenWhileMounted } from "./listeners";
import type { InstalledPacks } from "./packs";
import type { SavedPatch } from "./save";
import { errorText, inDesktopShell } from "../platform/shell";
import { initialTab, nextUntitledName, untitledTab } from "./tabs";
import type { ShellWindow } from "../platform/window";
import { tellUnsaved, tellUnsavedTo } from "./unsaved";

export interface DocumentsHost {
  /** The installed language packages as of the moment a file's reply arrives. */
  installedPacks: MutableRefObject<InstalledPacks>;
  /** Open Folder… chose a folder. */
  onFolder: (path: string) => void;
}

// The window and web-view modules load on first use.
const loadWindowModule = () => import("../platform/window");
const loadWebviewModule = () => import("../platform/webview");

/** The tabs the quit guard asks about: those of the documents, none before they mount. */
let guarded: () => readonly EditorTab[] = () => [];

/**
 * Registers the quit guard with the shell; the page draws nothing until this has settled. A close
 * request that finds no listener closes the window at once, so the listener must be there before
 * anything can be typed: it is registered once, for the page's whole life, and never re-registered
 * while the page draws. Nothing to do outside the desktop shell.
 */
export async function guardCloseRequests(): Promise<void> {
  if (!inDesktopShell()) return;
  const dirty = () => guarded().filter((t) => t.dirty);
  let confirmed = false;
  let win: ShellWindow;
  try {
    win = (await loadWindowModule()).getCurrentWindow();
  } catch (err) {
    console.error("close-requested listener failed:", err);
    return;
  }
  const registered = await Promise.allSettled([
    win.onCloseRequested(async (e) => {
      // A request that came while the page was busy for too long the shell has asked about itself.
      if (!(await win.claimCloseRequest().catch(() => true))) return e.preventDefault();
      if (confirmed) return;
      const tabs = dirty();
      if (tabs.length === 0) return;
      e.preventDefault();
      if (await mayQuit(tabs, confirmDiscard)) {
        confirmed = true;
        await win.destroy();
      }
    }),
    // A reload would lose every unsaved tab as quitting does, so it asks the same question.
    win.onReloadRequested(async (e) => {
      const tabs = dirty();
      if (tabs.length === 0) return;
      if (!(await mayQuit(tabs, confirmDiscard))) e.preventDefault();
    }),
  ]);
  if (registered[0].status === "fulfilled") {
    tellUnsavedTo((question) => void win.reportUnsaved(question).catch((err) => console.error("unsaved tabs report failed:", err)), guarded());
  }
  registered.forEach((r, i) => {
    if (r.status === "rejected") console.error(`${i === 0 ? "close" : "reload"}-requested listener failed:`, r.reason);
  });
}

/** The File menu's rows of the documents. */
export const documentCommands = (d: {
  canFiles: boolean;
  newFile: CommandRun;
  openFile: CommandRun;
  openFolder: CommandRun;
  closeTab: CommandRun;
}) =>
  commandEntries({
    "file.new": { title: "New File", run: d.newFile },
    "file.open": { title: "Open File…", enabled: d.canFiles, run: d.openFile },
    "file.openFolder": { title: "Open Folder…", enabled: d.canFiles, run: d.openFolder },
    "file.close": { title: "Close Tab", run: d.closeTab },
  });

export function useDocuments(host: DocumentsHost) {
  const [tabs, setTabsNow, latestTabs] = useLatestState<EditorTab[]>(() => [initialTab()]);
  // Every change of the list tells the shell at once what quitting would lose.
  const [setTabs] = useState(() => (u: Update<EditorTab[]>) => {
    setTabsNow(u);
    tellUnsaved(latestTabs.current);
  });
  const [activeId, setActiveId, latestActiveId] = useLatestState(() => tabs[0].id);
  const activeTab = findTab(tabs, activeId) ?? tabs[0];
  const hostRef = useLatest(host);
  const showToast = useShowToast();

  const patchTab = (id: number, patch: Partial<EditorTab>) =>
    setTabs((ts) => (ts.some((t) => t.id === id) ? ts.map((t) => (t.id === id ? { ...t, ...patch } : t)) : ts));
  const updateTab = (id: number, patch: SavedPatch) => patchTab(id, patch);
  /** The edit commit step's writer (`useEditCommit`), the one way a tab's text changes after it opened. */
  const commitText = (id: number, text: string) => patchTab(id, { text, dirty: true });

  /** Drops the style findings of every tab, or of the tabs of the languages named. */
  const clearStyleDiags = (languages?: readonly string[]) =>
    setTabs((ts) =>
      ts.map((t) => ((!languages || languages.includes(t.language)) && t.styleDiags?.length ? { ...t, styleDiags: [] } : t)),
    );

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

  /** Opens `path` as every way of opening a file does: a refusal is shown with the backend's reason. */
  const openReported = (path: string) => openPath(path).catch((err) => showToast(`Open failed — ${errorText(err)}`));

  const openFile = async () => {
    if (!inDesktopShell()) return;
    const path = await pickOpenFile();
    if (path !== null) await openReported(path);
  };

  const openFolder = async () => {
    if (!inDesktopShell()) return;
    const path = await pickFolder();
    if (path !== null) hostRef.current.onFolder(path);
  };

  const newFile = () => addTab(untitledTab(nextUntitledName()));

  const dropTab = (target: number) => {
    if (inDesktopShell()) apiAnalyzeDrop(target);
    const next = closeTabIn({ tabs: latestTabs.current, activeId: latestActiveId.current }, target);
    setTabs(next.tabs);
    setActiveId(next.activeId);
  };

  const closeTab = async (id?: number) => {
    const target = id ?? latestActiveId.current;
    const tab = findTab(latestTabs.current, target);
    if (tab?.dirty && !(await confirmDiscard(closeQuestion(tab.name)))) return;
    dropTab(target);
  };

  /**
   * After `keep` was saved to `path`, no other tab may claim that file, or a later save of its old
   * text would overwrite the new one: a clean tab closes; a dirty one asks as closing does and, when
   * kept, stays as a document without a file.
   */
  const releasePath = async (path: string, keep: number) => {
    for (const tab of latestTabs.current.filter((t) => t.path === path && t.id !== keep)) {
      let discard = !tab.dirty;
      if (!discard) {
        try {
          discard = await confirmDiscard(closeQuestion(tab.name));
        } catch {
          // No answer: the tab stays, without the file.
        }
      }
      if (discard) dropTab(tab.id);
      else updateTab(tab.id, { path: undefined });
    }
  };

  const openReportedRef = useLatest(openReported);

  // Before the first paint: the quit guard asks about these tabs from the moment they can be seen.
  // The documents unmount only when the page has failed: the question still names what was unsaved.
  useLayoutEffect(() => {
    guarded = () => latestTabs.current;
    tellUnsaved(latestTabs.current);
    return () => {
      const last = latestTabs.current;
      guarded = () => last;
    };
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
    const onDrop = createDropHandler((p) => void openReportedRef.current(p), showToast);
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
    latestTabs,
    activeId,
    setActiveId,
    latestActiveId,
    activeTab,
    updateTab,
    commitText,
    clearStyleDiags,
    addTab,
    openPath,
    openReported,
    openFile,
    openFolder,
    newFile,
    closeTab,
    releasePath,
    commands: documentCommands({ canFiles: inDesktopShell(), newFile, openFile, openFolder, closeTab: () => closeTab() }),
  };
}

export type Documents = ReturnType<typeof useDocuments>;
