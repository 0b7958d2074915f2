/** An answer drawn as light markdown; every character of it is shown as text, never as markup. */
import { Fragment, memo, useMemo, useRef, useState } from "react";
import type { Answer } from "./answer";
import { drawnContent, useNearParts } from "./near-parts";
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
 * One chunk of blocks. A chunk that is full when first drawn (many arrive at once when pieces come
 * faster than the page draws) is built from its markup; one drawn while it fills keeps its elements,
 * and with them a selection in it.
 */
const Chunk = memo(function Chunk({ blocks }: { blocks: readonly MarkdownBlock[] }) {
  const [fromMarkup] = useState(blocks.length === CHUNK && markupCarries(blocks));
  // Built from markup, the blocks exist only while the chunk is near the view, and their markup is
  // made the first time it is.
  const ref = useMemo(
    () => (fromMarkup ? drawnContent({ html: () => blocksMarkup(blocks) ?? "" }, (p) => p.firstElementChild as HTMLElement) : undefined),
    [fromMarkup, blocks],
  );
  // The blocks are in a box of their own, so that hiding the chunk styles one element, not each block.
  return (
    <div className="md-chunk" ref={ref}>
      {fromMarkup ? (
        <div className="md-blocks" />
      ) : (
        <div className="md-blocks">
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
