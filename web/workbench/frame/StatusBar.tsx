/** The bottom line: the active document's state and the theme id. */
import { memo } from "react";
import type { TabHead } from "../tab-heads";

export const StatusBar = memo(function StatusBar({ tab, theme }: { tab: TabHead; theme: string }) {
  return (
    <div className="status">
      <span className="st">{tab.path ?? "unsaved"}</span>
      <span className="st">{tab.encoding}</span>
      <span className="st">{tab.eol}</span>
      <span className="st">{tab.dirty ? "● modified" : "saved"}</span>
      <span className="st-spacer" />
      <span className="st">{tab.language}</span>
      <span className="st branded">{theme}</span>
    </div>
  );
});
