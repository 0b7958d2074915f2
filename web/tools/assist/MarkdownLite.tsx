/** An answer drawn as light markdown; every character of it is shown as text, never as markup. */
import { Fragment, memo, useMemo, useRef } from "react";
import type { Answer } from "./answer";
import { drawnContent, useNearParts } from "../near-parts";
import {
  blocksMarkup,
  CHUNK,
  extendMarkdown,
  markupCarries,
  renderInlineMarkdown,
  tailBlocks,
  type MarkdownBlock,
  type MarkdownProgress,
} from "./markdown";

function Inline({ line }: { line: string }) {
  return (
    <>
      {renderInlineMarkdown(line).map((p, i) =>
        p.kind === "bold" ? <b key={i}>{p.text}</b> : p.kind === "code" ? <code key={i}>{p.text}</code> : <Fragment key={i}>{p.text}</Fragment>,
      )}
    </>
  );
}

function Block({ b }: { b: MarkdownBlock }) {
  return b.kind === "ul" ? (
    <ul>
      {b.items.map((item, j) => (
        <li key={j}>
          <Inline line={item} />
        </li>
      ))}
    </ul>
  ) : b.kind === "h4" ? (
    <h4>
      <Inline line={b.text} />
    </h4>
  ) : (
    <p>
      <Inline line={b.text} />
    </p>
  );
}

// A full chunk never changes: while an answer streams in, only the last chunk and the tail are drawn
// again, and each chunk is a box of its own, so the layout of a new piece does not go over the others.
const Blocks = memo(function Blocks({ blocks }: { blocks: readonly MarkdownBlock[] }) {
  return (
    <>
      {blocks.map((b, i) => (
        <Block key={i} b={b} />
      ))}
    </>
  );
});

/**
 * One chunk of blocks. A full chunk is built from its markup, and its blocks exist only while it is
 * near the view (its markup made the first time it is); only the chunk still filling, the last,
 * is drawn element by element, so that a new piece changes only the elements it brings.
 */
const Chunk = memo(function Chunk({ blocks }: { blocks: readonly MarkdownBlock[] }) {
  const fromMarkup = useMemo(() => blocks.length === CHUNK && markupCarries(blocks), [blocks]);
  const ref = useMemo(
    () => (fromMarkup ? drawnContent({ html: () => blocksMarkup(blocks) ?? "" }, (p) => p.firstElementChild as HTMLElement) : undefined),
    [fromMarkup, blocks],
  );
  // The blocks are in a box of their own, so that hiding the chunk styles one element, not each
  // block; a chunk that fills takes a new box for its markup.
  return (
    <div className="md-chunk" ref={ref}>
      {fromMarkup ? (
        <div className="md-blocks" key="markup" />
      ) : (
        <div className="md-blocks" key="blocks">
          <Blocks blocks={blocks} />
        </div>
      )}
    </div>
  );
});

export function MarkdownLite({ text, streaming }: { text: Answer; streaming: boolean }) {
  // What the previous draw read: a grown text is read on from there.
  const read = useRef<MarkdownProgress | null>(null);
  const progress = (read.current = extendMarkdown(read.current, text));
  const list = useRef<HTMLDivElement>(null);
  useNearParts(list, "md-chunk", 6000, text);
  return (
    <div className="md-lite" ref={list}>
      {progress.chunks.map((c, i) => (
        <Chunk key={i} blocks={c} />
      ))}
      <Blocks key="tail" blocks={tailBlocks(progress)} />
      {streaming && <span className="assist-caret">▍</span>}
    </div>
  );
}
