import { useMemo, useState } from "react";
import { ConvertPicker } from "./ConvertPicker";
import { formatConversions, shownGroups, type ConvertOp } from "./ops";
import { failureText, type ConvertResult } from "./run";
import "./convert.css";

export interface ConvertPanelProps {
  scopeLabel: string;
  /** The active tab's language display name. */
  language: string;
  /** The input: the selection, or the whole document. */
  text: string;
  run: (op: string) => Promise<ConvertResult>;
  onReplace: (result: ConvertResult) => void;
  onNewTab: (text: string) => void;
  onCopy: (text: string) => void;
  onClose: () => void;
}

export function ConvertPanel(p: ConvertPanelProps) {
  const [head, setHead] = useState<string | null>(null);
  const [result, setResult] = useState<ConvertResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Detection parses the whole input: only when the input or the language changes.
  const formatItems = useMemo(() => formatConversions(p.language, p.text), [p.language, p.text]);

  const pick = async (op: ConvertOp) => {
    setHead(op.label);
    try {
      const r = await p.run(op.id);
      setResult(r);
      setError(null);
    } catch (err) {
      setResult(null);
      setError(failureText(err));
    }
  };

  return (
    <div className="rpanel">
      <div className="phead">
        Convert
        <span className="phead-scope">{p.scopeLabel}</span>
        <span className="phead-x" onClick={p.onClose}>
          ✕
        </span>
      </div>
      <div className="pbody">
        <div className="conv-fields">
          {shownGroups(formatItems).map((g) => (
            <ConvertPicker key={g.label} label={g.label} options={g.items} onPick={pick} />
          ))}
        </div>
        {head !== null && (
          <div className="conv-result">
            <div className="conv-result-head">{head}</div>
            {error !== null ? (
              <div className="conv-error">{error}</div>
            ) : (
              result && (
                <>
                  <pre className="conv-preview">{result.text}</pre>
                  <div className="conv-actions">
                    <button className="btn" onClick={() => p.onCopy(result.text)}>
                      Copy
                    </button>
                    <button className="btn" onClick={() => p.onNewTab(result.text)}>
                      New tab
                    </button>
                    <button className="btn pri" onClick={() => p.onReplace(result)}>
                      Replace
                    </button>
                  </div>
                </>
              )
            )}
          </div>
        )}
      </div>
    </div>
  );
}
