// The document life cycle as plain functions over the tab list: what opening, closing, the start-up
// reply, a drop and the quit guard change or ask.
import { plainPlan, planText, sharePlanText, type EditorTab } from "../editor/types";
import { packAllows, type InstalledPacks } from "./packs";
import type { CoreInfo, FileContent } from "../platform/replies";
import { baseName } from "../editor/paths";
import { nextTabId, untitledTab } from "./tabs";

export interface TabList {
  tabs: EditorTab[];
  activeId: number;
}

export function tabFromFile(file: FileContent, installed: InstalledPacks): EditorTab {
  return {
    id: nextTabId(),
    path: file.path,
    name: baseName(file.path),
    text: file.text,
    plan: packAllows(file.path, installed) ? sharePlanText(file.plan, file.text) : plainPlan(file.text),
    language: file.language,
    eol: file.eol,
    encoding: file.encoding,
    dirty: false,
    ...(file.invalid_utf8 ? { invalidUtf8: true } : {}),
  };
}

/** Closing `target`: the rightmost tab takes over from an active one; the last tab leaves "untitled-1.txt". */
export function closeTabIn({ tabs, activeId }: TabList, target: number): TabList {
  const left = tabs.filter((t) => t.id !== target);
  if (left.length === 0) {
    const fresh = untitledTab("untitled-1.txt");
    return { tabs: [fresh], activeId: fresh.id };
  }
  return { tabs: left, activeId: target === activeId ? left[left.length - 1].id : activeId };
}

/** The backend's copy of the sample replaces the first tab, unless the user has already changed it. */
export function withCoreInfo(tabs: EditorTab[], firstId: number, info: CoreInfo): EditorTab[] {
  return tabs.map((t) =>
    t.id === firstId && !t.dirty
      ? { ...t, text: planText(info.plan), plan: info.plan, language: info.language, eol: info.eol, encoding: info.encoding }
      : t,
  );
}

export const closeQuestion = (name: string) => `"${name}" has unsaved changes. Close without saving?`;

export function quitQuestion(dirty: EditorTab[]): string {
  return dirty.length === 1
    ? `"${dirty[0].name}" has unsaved changes. Quit without saving?`
    : `${dirty.length} files have unsaved changes. Quit without saving?`;
}

export const DROP_GUARD_MS = 150;

export interface DropEvent {
  payload: { type: string; paths?: string[] };
}

/**
 * One handler for the web view's and the window's drop events: the same drop reported by both, or
 * a second drop within 150 ms, is taken once.
 */
export function createDropHandler(open: (path: string) => void, showToast: (text: string) => void, now = () => Date.now()) {
  let last = 0;
  return (e: DropEvent) => {
    if (e.payload.type !== "drop") return;
    const t = now();
    if (last !== 0 && t - last < DROP_GUARD_MS) return;
    last = t;
    const paths = e.payload.paths ?? [];
    for (const p of paths) open(p);
    showToast(paths.length === 1 ? `Opening ${baseName(paths[0])}` : `Opening ${paths.length} files`);
  };
}

/**
 * Asks before quitting with unsaved changes. When the message box fails the browser's own confirm
 * box asks instead; when that fails too the window stays, so nothing unsaved is lost unasked.
 */
export async function mayQuit(dirty: EditorTab[], confirm: (q: string) => Promise<boolean>): Promise<boolean> {
  const question = quitQuestion(dirty);
  try {
    return await confirm(question);
  } catch (err) {
    console.error("quit confirmation failed:", err);
    try {
      return window.confirm(question);
    } catch {
      return false;
    }
  }
}
