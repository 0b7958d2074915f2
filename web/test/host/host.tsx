/**
 * Test host: mounts the editor area with a few tabs, a fake analysis and the editor's global
 * keys, and exposes a small control object on window for the browser tests.
 */
import { useEffect, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import type { KeyPress } from "../../editor/chords";
import { EditorArea } from "../../editor/EditorArea";
import { isEditorHandled } from "../../editor/keys-mark";
import { useLatest } from "../../editor/latest";
import { createToast, ToastContext } from "../../editor/toast";
import { findTab, type Diagnostic, type EditorTab } from "../../editor/types";
import { useEditorState, type EditorState } from "../../editor/useEditorState";
import { keyLabel } from "../../workbench/commands/table";
import { fakePlan } from "./fake-analysis";
import "./host.css";

let nextId = 1;
function makeTab(name: string, text: string, path?: string): EditorTab {
  return { id: nextId++, name, path, text, plan: fakePlan(text), language: "", eol: "LF", encoding: "UTF-8", dirty: false };
}

export interface HostControl {
  ed: EditorState;
  tabs: EditorTab[];
  activeId: number;
  wrap: boolean;
  lineH: number;
  paletteOpen: boolean;
  toast: string;
  assistCalls: string[];
  analyses: number;
  setTabs(tabs: { name: string; text: string; path?: string }[]): number[];
  activate(id: number): void;
  setText(text: string): void;
  setDiagnostics(d: Diagnostic[]): void;
  setPlanRaw(plan: unknown): void;
  setWrap(on: boolean): void;
  setLineH(h: number): void;
  setPanelsOpen(on: boolean): void;
}

declare global {
  interface Window {
    host: HostControl;
  }
}

function Host({ toast }: { toast: string }) {
  const [tabs, setTabs] = useState<EditorTab[]>(() => [
    makeTab("a.ts", 'const a = 1;\nfunction f() {\n  return "x";\n}\n', "/w/a.ts"),
    makeTab("a.json", '{\n  "a": 1\n}\n', "/w/a.json"),
  ]);
  const [activeId, setActiveId] = useState(tabs[0].id);
  const [wrap, setWrap] = useState(false);
  const [lineH, setLineH] = useState(21);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [panelsOpen, setPanelsOpen] = useState(false);
  const assistCalls = useRef<string[]>([]);
  const analyses = useRef(0);
  const timer = useRef<number | undefined>(undefined);

  const activeTab = findTab(tabs, activeId) ?? tabs[0];
  const updateTab = (id: number, patch: Partial<EditorTab>) =>
    setTabs((ts) => ts.map((t) => (t.id === id ? { ...t, ...patch } : t)));
  const scheduleAnalysis = (text: string) => {
    window.clearTimeout(timer.current);
    const id = activeTab.id;
    timer.current = window.setTimeout(() => {
      analyses.current++;
      updateTab(id, { plan: fakePlan(text) });
    }, 140);
  };

  const wrapKey = (e: KeyPress) => e.altKey && !e.ctrlKey && !e.metaKey && e.code === "KeyZ";
  const ed = useEditorState(
    { activeTab, commitText: (id, text) => updateTab(id, { text, dirty: true }), scheduleAnalysis },
    { isCommandKey: wrapKey },
  );
  const edRef = useLatest(ed);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (isEditorHandled(e)) return;
      const s = edRef.current;
      const mod = e.metaKey || e.ctrlKey;
      const bind = (run: () => void) => {
        e.preventDefault();
        run();
      };
      if (wrapKey(e)) return bind(() => setWrap((w) => !w));
      if (e.ctrlKey && !e.metaKey && e.code === "KeyG") return bind(s.goto.open);
      if (mod && (e.key === "k" || e.key === "K")) return bind(() => setPaletteOpen((p) => !p));
      if (mod && e.code === "KeyF") return bind(() => s.find.open(e.altKey));
      if (e.metaKey && e.shiftKey && e.code === "KeyG") return bind(s.find.prev);
      if (e.metaKey && e.code === "KeyG") return bind(s.find.next);
      if (mod && ((e.shiftKey && e.code === "KeyZ") || e.code === "KeyY")) return bind(s.edits.redo);
      if (mod && e.code === "KeyZ") return bind(s.edits.undo);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  window.host = {
    ed,
    tabs,
    activeId,
    wrap,
    lineH,
    paletteOpen,
    toast,
    assistCalls: assistCalls.current,
    analyses: analyses.current,
    setTabs(list) {
      const made = list.map((t) => makeTab(t.name, t.text, t.path));
      setTabs(made);
      setActiveId(made[0].id);
      return made.map((t) => t.id);
    },
    activate: setActiveId,
    setText: (text) => updateTab(activeTab.id, { text, plan: fakePlan(text) }),
    setDiagnostics: (d) => updateTab(activeTab.id, { diagnostics: d }),
    setPlanRaw: (plan) => updateTab(activeTab.id, { plan: plan as EditorTab["plan"] }),
    setWrap,
    setLineH: (h) => {
      document.documentElement.style.setProperty("--ed-lh", `${h}px`);
      document.documentElement.style.setProperty("--ed-fs", `${Math.round((13 * h) / 21)}px`);
      setLineH(h);
    },
    setPanelsOpen,
  };

  const shown = [...(activeTab.diagnostics ?? []), ...(activeTab.styleDiags ?? [])];
  return (
    <div className="app">
      <div className="tabs">
        {tabs.map((t) => (
          <button key={t.id} className={t.id === activeId ? "tab on" : "tab"} onClick={() => setActiveId(t.id)}>
            {t.name}
            {t.dirty ? " •" : ""}
          </button>
        ))}
      </div>
      <EditorArea
        ed={ed}
        diagnostics={shown}
        lineH={lineH}
        wrap={wrap}
        panelsOpen={panelsOpen || paletteOpen}
        assistActions={{
          explain: { run: () => assistCalls.current.push("explain"), keys: keyLabel("assist.explain") },
          fix: { run: () => assistCalls.current.push("fix"), keys: keyLabel("assist.fix") },
          edit: { run: () => assistCalls.current.push("edit"), keys: keyLabel("assist.edit") },
        }}
      />
      {paletteOpen && <div className="palette">palette</div>}
      <div className="toast">{toast}</div>
    </div>
  );
}

function Root() {
  const [toast, setToast] = useState("");
  const [showToast] = useState(() => createToast((text) => setToast(text ?? "")));
  return (
    <ToastContext.Provider value={showToast}>
      <Host toast={toast} />
    </ToastContext.Provider>
  );
}

createRoot(document.getElementById("root")!).render(<Root />);
