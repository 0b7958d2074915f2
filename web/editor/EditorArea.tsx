/** The editor region that the frame places: the editor stack with the find bar, the minimap, and the go-to-line box. */
import { Editor } from "./Editor";
import { FindBar } from "./FindBar";
import { GotoBox } from "./GotoBox";
import { Minimap } from "./Minimap";
import type { AssistActions } from "./SelectionBubble";
import type { Diagnostic } from "./types";
import type { EditorState } from "./useEditorState";

export interface EditorAreaProps {
  ed: EditorState;
  diagnostics?: Diagnostic[];
  lineH?: number;
  wrap?: boolean;
  assistActions?: AssistActions;
  /** True while a workbench or tool panel is open; the find bar adds itself. */
  panelsOpen?: boolean;
}

export function EditorArea({ ed, diagnostics, lineH, wrap, assistActions, panelsOpen = false }: EditorAreaProps) {
  const { activeTab: tab, edits, cursors, find, goto, view } = ed;
  return (
    <>
      <div className="edwrap">
        <div className="ed-stack">
          <Editor
            docId={tab.id}
            text={tab.text}
            plan={tab.plan}
            lineH={lineH}
            wrap={wrap}
            diagnostics={diagnostics}
            onChange={edits.handleTyping}
            reveal={edits.reveal}
            selPos={edits.selPos}
            matches={find.shown ? find.result.matches : undefined}
            activeMatch={find.active}
            onSelectionChange={cursors.report}
            cursors={cursors.list}
            onKeyDown={ed.keyDown}
            onAltClick={cursors.addAtClick}
            onCollapse={cursors.collapse}
            onMultiPaste={cursors.paste}
            onMultiInput={cursors.typeAt}
            onViewport={view.setViewport}
            scrollLine={view.scrollLine}
            assistActions={assistActions}
            bubbleSuppressed={panelsOpen || find.shown}
            onTextDrag={edits.dropText}
          />
          {find.shown && <FindBar find={find} />}
        </div>
        <Minimap plan={tab.plan} viewport={view.viewport} diagnostics={diagnostics} onScrub={view.scrub} />
      </div>
      {goto.shown && <GotoBox goto={goto} lineCount={tab.text.split("\n").length} />}
    </>
  );
}
