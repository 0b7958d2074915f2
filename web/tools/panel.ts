/** A panel that opens over the editor, as its hook hands it to the page's list of panels. */
import type { ReactNode } from "react";

export interface PanelEntry {
  id: string;
  open: boolean;
  /** "main" beside the editor, "top" over the whole window. */
  place: "main" | "top";
  render: () => ReactNode;
}
