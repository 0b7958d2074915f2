/** The light markdown of the assistant's answers: paragraphs, headings, bullet lists, bold and code. */

export type InlinePiece = { kind: "text" | "bold" | "code"; text: string };

export type MarkdownBlock = { kind: "p" | "h4"; text: string } | { kind: "ul"; items: string[] };

const BULLET = /^\s*[-*]\s+(.*)$/s;
const HEADING = /^#{1,6}\s+(.*)$/s;
const INLINE = /\*\*([^*]+)\*\*|`([^`]+)`/g;

export function markdownBlocks(text: string): MarkdownBlock[] {
  const blocks: MarkdownBlock[] = [];
  let list: string[] = [];
  const closeList = () => {
    if (list.length) blocks.push({ kind: "ul", items: list });
    list = [];
  };
  for (const raw of text.split("\n")) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    const bullet = BULLET.exec(line);
    if (bullet) {
      list.push(bullet[1]);
      continue;
    }
    closeList();
    const heading = HEADING.exec(line);
    if (heading) blocks.push({ kind: "h4", text: heading[1] });
    else if (line.trim() !== "") blocks.push({ kind: "p", text: line });
  }
  closeList();
  return blocks;
}

export function renderInlineMarkdown(line: string): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  let at = 0;
  for (const m of line.matchAll(INLINE)) {
    const start = m.index ?? 0;
    if (start > at) pieces.push({ kind: "text", text: line.slice(at, start) });
    pieces.push(m[1] !== undefined ? { kind: "bold", text: m[1] } : { kind: "code", text: m[2] });
    at = start + m[0].length;
  }
  if (at < line.length) pieces.push({ kind: "text", text: line.slice(at) });
  return pieces;
}
