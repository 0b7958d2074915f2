/** The fix and edit dialog: the instruction, the streaming answer, and the proposal as a line diff. */
import { memo, useEffect, useLayoutEffect, useMemo, useRef, type KeyboardEvent, type RefObject } from "react";
import { withKeys } from "../../editor/chords";
import type { Answer } from "./answer";
import { editTitle, type EditSession } from "./edit-session";
import { lineDiff } from "./line-diff";
import { drawnContent, useNearParts } from "../near-parts";
import { extendStream, streamTail, type StreamProgress } from "./proposal";
import { useEscape } from "./useEscape";
import "./assist.css";

export interface AssistEditDialogProps {
  state: EditSession;
  model: string;
  onInstruction(text: string): void;
  onSubmit(): void;
  onApply(): void;
  onDiscard(): void;
  onRetry(): void;
  onClose(): void;
  onStop(): void;
  /** The label of Undo's keys, which the text for a large change names. */
  undoKeys: string;
}

// Settled parts are blocks of their own, drawn once: a new piece lays out only the lines after them.
// Its text exists only while the part is near the view.
const StreamPart = memo(function StreamPart({ text }: { text: string }) {
  const ref = useMemo(() => drawnContent({ text }), [text]);
  return <span className="assist-stream-part" ref={ref} />;
});

function StreamText({ stream }: { stream: Answer }) {
  const read = useRef<StreamProgress | null>(null);
  const progress = (read.current = extendStream(read.current, stream));
  return (
    <>
      {progress.parts.map((part, i) => (
        <StreamPart key={i} text={part} />
      ))}
      {streamTail(progress)}
    </>
  );
}

/** The answer as it streams in, its fence lines hidden, kept scrolled to its end. */
function StreamView({ stream, pre }: { stream: Answer; pre: RefObject<HTMLPreElement> }) {
  useNearParts(pre, "assist-stream-part", 5000, stream);
  useLayoutEffect(() => {
    if (pre.current) pre.current.scrollTop = pre.current.scrollHeight;
  }, [stream]);
  return (
    <pre className="assist-stream" ref={pre}>
      <StreamText stream={stream} />
      <span className="assist-caret">▍</span>
    </pre>
  );
}

const DOT: Record<EditSession["phase"], string> = { prompt: "done", streaming: "streaming", diff: "done", error: "error" };

export function AssistEditDialog(p: AssistEditDialogProps) {
  const { state: s } = p;
  const title = editTitle(s);
  const input = useRef<HTMLTextAreaElement>(null);
  const stream = useRef<HTMLPreElement>(null);
  useEscape(p.onClose);

  useEffect(() => {
    if (s.phase === "prompt") input.current?.focus();
  }, [s.phase]);

  const inDiff = s.phase === "diff";
  const diff = useMemo(() => (inDiff ? lineDiff(s.original, s.proposed) : null), [inDiff, s.original, s.proposed]);
  const blank = s.instruction.trim() === "";

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key !== "Enter") return;
    if (e.shiftKey && !e.ctrlKey && !e.metaKey) return;
    e.preventDefault();
    if (!blank) p.onSubmit();
  };

  return (
    <div className={s.phase === "streaming" ? "assist-edit streaming" : "assist-edit"} role="dialog" aria-label={title}>
      <div className="assist-head">
        <span className={`assist-dot ${DOT[s.phase]}`} />
        <span className="assist-title">{title}</span>
        <span className="assist-model" title="Backend model">
          {p.model}
        </span>
        {diff && !diff.tooBig && (
          <span className="diff-stat">
            <span className="add">+{diff.add}</span> <span className="del">−{diff.del}</span>
          </span>
        )}
        <span className="spacer" />
        {s.phase === "streaming" && (
          <button className="assist-btn" title="Stop streaming" onClick={p.onStop}>
            Stop
          </button>
        )}
        {(s.phase === "diff" || s.phase === "error") && (
          <button className="assist-btn" title="Regenerate" onClick={p.onRetry}>
            Retry
          </button>
        )}
        <button className="assist-x" title="Close (Esc)" onClick={p.onClose}>
          ✕
        </button>
      </div>
      {s.phase === "prompt" && (
        <div className="assist-prompt">
          <textarea
            ref={input}
            className="assist-input"
            rows={2}
            value={s.instruction}
            placeholder="Describe the change — e.g. “add JSDoc and handle the empty case”"
            onChange={(e) => p.onInstruction(e.target.value)}
            onKeyDown={onKeyDown}
          />
          <div className="assist-prompt-actions">
            <span className="muted small">Enter to generate · Shift+Enter for newline</span>
            <button className="btn pri" disabled={blank} onClick={p.onSubmit}>
              Generate
            </button>
          </div>
        </div>
      )}
      {s.phase === "streaming" && <StreamView stream={s.stream} pre={stream} />}
      {s.phase === "error" && <div className="assist-body assist-err">{s.error}</div>}
      {diff && (
        <>
          <div className="assist-diff">
            {diff.tooBig ? (
              <div className="assist-wait">
                Large change ({diff.del} lines → {diff.add} lines). Apply to replace, then use {withKeys("Undo", p.undoKeys)} if needed.
              </div>
            ) : (
              diff.rows.map((r, i) => (
                <div key={i} className={`dl ${r.type}`}>
                  <span className="dl-gutter">{r.type === "add" ? "+" : r.type === "del" ? "−" : " "}</span>
                  <span className="dl-text">{r.text === "" ? " " : r.text}</span>
                </div>
              ))
            )}
          </div>
          <div className="assist-edit-actions">
            <button className="btn" onClick={p.onDiscard}>
              Discard
            </button>
            {!s.proposed.isBlank() && (
              <button className="btn pri" onClick={p.onApply}>
                Apply
              </button>
            )}
          </div>
        </>
      )}
    </div>
  );
}
