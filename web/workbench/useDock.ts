// Which side-dock panel is shown and which folder the tree lists.
import { useState } from "react";
import { commandEntries } from "../editor/command-entry";

export type DockPanel = "files" | "outline";

export const dockCommands = (d: { toggleDock: (panel: DockPanel) => unknown }) =>
  commandEntries({
    "view.files": { title: "Show Files", run: () => d.toggleDock("files") },
    "view.outline": { title: "Show Outline", run: () => d.toggleDock("outline") },
  });

export function useDock() {
  const [dockPanel, setDockPanel] = useState<DockPanel | null>("files");
  const [rootFolder, setRootFolder] = useState<string | null>(null);
  /** Open Folder… chose `path`: the tree lists it in the Files panel. */
  const showFolder = (path: string) => {
    setRootFolder(path);
    setDockPanel("files");
  };
  /** Shows the panel, or closes the dock when that panel is already shown. */
  const toggleDock = (panel: DockPanel) => setDockPanel((p) => (p === panel ? null : panel));
  return { dockPanel, setDockPanel, toggleDock, rootFolder, showFolder, commands: dockCommands({ toggleDock }) };
}
