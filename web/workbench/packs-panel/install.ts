/** Adding and removing a language package. */
import type { EditorTab } from "../../editor/types";
import { packOfPath, type InstalledPacks, type LanguagePack } from "../packs";
import { tabKey } from "../../editor/paths";

/** Installing drops duplicates and appends the id unless present; removing drops every occurrence. */
export function packListAfter(list: InstalledPacks, id: string, install: boolean): InstalledPacks {
  if (!install) return list.filter((x) => x !== id);
  const kept = [...new Set(list)];
  return kept.includes(id) ? kept : [...kept, id];
}

/** The open tabs, in tab order, whose file extension belongs to the package. */
export function tabsOfPack(tabs: readonly EditorTab[], id: string): EditorTab[] {
  return tabs.filter((t) => packOfPath(tabKey(t))?.id === id);
}

/** The removed package that owns the tab's extension, if any: the options bar offers to add it back. */
export function missingPack(tab: EditorTab, installed: InstalledPacks): LanguagePack | undefined {
  const pack = packOfPath(tabKey(tab));
  return pack && !installed.includes(pack.id) ? pack : undefined;
}
