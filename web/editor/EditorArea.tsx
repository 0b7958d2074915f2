/** The editor region that the frame places: the editor stack with the find bar, the minimap, and the go-to-line box. */
import { Editor } from "./Editor";
import { FindBar } from "./FindBar";
import { GotoBox } from "./GotoBox";
import { Minimap } from "./Minimap";
import type { AssistActions, Diagnostic } from "./types";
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
  const tab = ed.activeTab;
  const matches = ed.findOpen ? ed.findResult.matches : undefined;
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
            onChange={ed.handleTyping}
            reveal={ed.reveal}
            selPos={ed.selPos}
            matches={matches}
            activeMatch={ed.activeMatch}
            onSelectionChange={ed.setSelectionInfo}
            cursors={ed.cursors}
            onKeyDown={ed.editorKeyDown}
            onAltClick={ed.addCursorAtClick}
            onCollapse={ed.collapseCursors}
            onViewport={ed.setViewport}
            scrollLine={ed.scrollLine}
            assistActions={assistActions}
            bubbleSuppressed={panelsOpen || ed.findOpen}
            onTextDrag={ed.onTextDrag}
          />
          {ed.findOpen && (
            <FindBar
              query={ed.query}
              setQuery={ed.setQuery}
              replace={ed.replace}
              setReplace={ed.setReplace}
              showReplace={ed.showReplace}
              toggleReplace={() => ed.setShowReplace(!ed.showReplace)}
              opts={ed.findOpts}
              setOpts={ed.setFindOpts}
              count={ed.findResult.matches.length}
              active={ed.activeMatch}
              error={ed.findResult.error}
              onNext={ed.findNext}
              onPrev={ed.findPrev}
              onReplaceOne={ed.replaceOne}
              onReplaceAll={ed.replaceAll}
              onClose={ed.closeFind}
            />
          )}
        </div>
        <Minimap plan={tab.plan} viewport={ed.viewport} diagnostics={diagnostics} onScrub={ed.onScrub} />
      </div>
      {ed.gotoOpen && (
        <GotoBox
          value={ed.gotoInput}
          setValue={ed.setGotoInput}
          lineCount={tab.text.split("\n").length}
          onSubmit={ed.gotoSubmit}
          onClose={() => ed.setGotoOpen(false)}
        />
      )}
    </>
  );
}
