/** The explain popup: the answer streaming in as light markdown, at the bottom right of the window. */
import { useLayoutEffect, useRef } from "react";
import type { Answer } from "./answer";
import { nearEnd, type ExplainStatus } from "./explain";
import { MarkdownLite } from "./MarkdownLite";
import { useEscape } from "./useEscape";
import "./assist.css";

export interface ExplainPopupProps {
  title: string;
  model: string;
  status: ExplainStatus;
  text: Answer;
  onClose(): void;
  onCopy(): void;
  onRetry(): void;
  onStop(): void;
}

export function ExplainPopup({ title, model, status, text, onClose, onCopy, onRetry, onStop }: ExplainPopupProps) {
  const body = useRef<HTMLDivElement>(null);
  useEscape(onClose);
  useLayoutEffect(() => {
    const el = body.current;
    if (el && status === "streaming" && nearEnd(el)) el.scrollTop = el.scrollHeight;
  }, [text, status]);

  return (
    <div className="assist-pop" role="dialog" aria-label={title}>
      <div className="assist-head">
        <span className={`assist-dot ${status}`} />
        <span className="assist-title">{title}</span>
        <span className="assist-model" title="Backend model">
          {model}
        </span>
        <span className="spacer" />
        {status === "streaming" && (
          <button className="assist-btn" title="Stop streaming" onClick={onStop}>
            Stop
          </button>
        )}
        {status === "error" && (
          <button className="assist-btn" title="Retry" onClick={onRetry}>
            Retry
          </button>
        )}
        <button className="assist-btn" title="Copy" disabled={text.length === 0} onClick={onCopy}>
          Copy
        </button>
        <button className="assist-x" title="Close (Esc)" onClick={onClose}>
          ✕
        </button>
      </div>
      <div className="assist-body" ref={body}>
        {status === "error" ? (
          <div className="assist-err">{text.toString()}</div>
        ) : text.length > 0 ? (
          <MarkdownLite text={text} streaming={status === "streaming"} />
        ) : (
          <div className="assist-wait">Thinking…</div>
        )}
      </div>
    </div>
  );
}
