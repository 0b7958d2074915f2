// The language packages panel's share of the App: its open flag and the add/remove operation.
import { createElement, useState, type MutableRefObject } from "react";
import { commandEntries, type CommandRun } from "../../editor/command-entry";
import type { EditorTab } from "../../editor/types";
import type { PanelEntry } from "../../tools/panel";
import type { InstalledPacks } from "../packs";
import { LanguagePackagesPanel } from "./LanguagePackagesPanel";
import type { usePacks } from "../usePacks";
import { packListAfter, tabsOfPack } from "./install";

export interface LangPacksHost {
  packs: ReturnType<typeof usePacks>;
  latestTabs: MutableRefObject<EditorTab[]>;
  analyzeTabNow(tab: EditorTab, packs: InstalledPacks): void;
}

export const langPackCommands = (p: { openLangPacks: CommandRun }) =>
  commandEntries({ "view.langpacks": { title: "Language Packages…", run: p.openLangPacks } });

export function useLangPacksPanel(host: LangPacksHost) {
  const [langPacksOpen, setLangPacksOpen] = useState(false);

  /** Stores the new list and re-analyses the package's open tabs against it at once. */
  const setPackInstalled = (id: string, install: boolean) => {
    const list = packListAfter(host.packs.latestInstalledPacks.current, id, install);
    host.packs.setInstalledPacks(list);
    for (const tab of tabsOfPack(host.latestTabs.current, id)) host.analyzeTabNow(tab, list);
  };

  const openLangPacks = () => setLangPacksOpen(true);
  return {
    openLangPacks,
    setPackInstalled,
    panel: {
      id: "lang-packs",
      place: "top",
      open: langPacksOpen,
      render: () =>
        createElement(LanguagePackagesPanel, {
          installed: host.packs.installedPacks,
          onToggle: setPackInstalled,
          onClose: () => setLangPacksOpen(false),
        }),
    } satisfies PanelEntry,
    commands: langPackCommands({ openLangPacks }),
  };
}
