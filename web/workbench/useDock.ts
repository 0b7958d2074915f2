// Which side-dock panel is shown and which folder the tree lists.
import { useState } from "react";

export type DockPanel = "files" | "outline";

export function useDock() {
  const [dockPanel, setDockPanel] = useState<DockPanel | null>("files");
  const [rootFolder, setRootFolder] = useState<string | null>(null);
  /** Open Folder… chose `path`: the tree lists it in the Files panel. */
  const showFolder = (path: string) => {
    setRootFolder(path);
    setDockPanel("files");
  };
  return { dockPanel, setDockPanel, rootFolder, showFolder };
}
