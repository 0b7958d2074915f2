// The first screen until the workbench exists: the sample tab, replaced by the backend's copy of
// it inside the desktop shell.
import { useEffect, useState } from "react";

import { sampleDocument, type HighlightResult, type SampleDocument } from "./sample";
import { inDesktopShell, invoke, loadWebviewModule, loadWindowModule, type UnlistenFn } from "./shell";

interface CoreInfo extends SampleDocument {
  version: string;
}

function PlanView({ plan }: { plan: HighlightResult }) {
  return (
    <pre className="code" data-testid="code">
      {plan.rows.map((row) => (
        <div className="line" key={row.line}>
          <span className="ln">{row.line + 1}</span>
          <span className="txt">
            {row.spans.map((s, i) => (
              <span key={i} className={`tok-${s.role}`}>
                {s.text}
              </span>
            ))}
            {"\n"}
          </span>
        </div>
      ))}
    </pre>
  );
}

export function StartPage() {
  const [doc, setDoc] = useState<SampleDocument>(sampleDocument);
  const [source, setSource] = useState<"sample" | "backend">("sample");
  const [dropped, setDropped] = useState<string[] | null>(null);

  useEffect(() => {
    if (!inDesktopShell()) return;
    let live = true;
    // A failure keeps the sample, without a message.
    invoke<CoreInfo>("core_info")
      .then((info) => {
        if (!live) return;
        setDoc({ language: info.language, eol: info.eol, encoding: info.encoding, plan: info.plan });
        setSource("backend");
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!inDesktopShell()) return;
    // A clean-up that runs before a registration completes still removes that listener afterwards.
    let live = true;
    const unlisteners: UnlistenFn[] = [];
    const keep = (u: UnlistenFn) => (live ? unlisteners.push(u) : u());
    const onDrop = (e: { payload: { type: string; paths?: string[] } }) => {
      if (e.payload.type === "drop") setDropped(e.payload.paths ?? []);
    };
    loadWebviewModule()
      .then((m) => m.getCurrentWebview().onDragDropEvent(onDrop))
      .then(keep, (err) => console.error("drag-drop (webview) listener failed:", err));
    loadWindowModule()
      .then((m) => m.getCurrentWindow().onDragDropEvent(onDrop))
      .then(keep, (err) => console.error("drag-drop (window) listener failed:", err));
    return () => {
      live = false;
      unlisteners.splice(0).forEach((u) => u());
    };
  }, []);

  return (
    <div className="app" data-source={source}>
      <div className="menubar">
        <span className="brand">Zelvora</span>
      </div>
      <div className="tabs">
        <span className="tab on">App.tsx</span>
      </div>
      <PlanView plan={doc.plan} />
      <div className="status">
        <span>{doc.language}</span>
        <span>{doc.eol}</span>
        <span>{doc.encoding}</span>
        {dropped && <span className="dropped">Dropped: {dropped.join(", ")}</span>}
      </div>
    </div>
  );
}
