/** An answer drawn as light markdown; every character of it is shown as text, never as markup. */
import { Fragment } from "react";
import { markdownBlocks, renderInlineMarkdown } from "./markdown";

function Inline({ line }: { line: string }) {
  return (
    <>
      {renderInlineMarkdown(line).map((p, i) =>
        p.kind === "bold" ? <b key={i}>{p.text}</b> : p.kind === "code" ? <code key={i}>{p.text}</code> : <Fragment key={i}>{p.text}</Fragment>,
      )}
    </>
  );
}

export function MarkdownLite({ text, streaming }: { text: string; streaming: boolean }) {
  return (
    <div className="md-lite">
      {markdownBlocks(text).map((b, i) =>
        b.kind === "ul" ? (
          <ul key={i}>
            {b.items.map((item, j) => (
              <li key={j}>
                <Inline line={item} />
              </li>
            ))}
          </ul>
        ) : b.kind === "h4" ? (
          <h4 key={i}>
            <Inline line={b.text} />
          </h4>
        ) : (
          <p key={i}>
            <Inline line={b.text} />
          </p>
        ),
      )}
      {streaming && <span className="assist-caret">▍</span>}
    </div>
  );
}
