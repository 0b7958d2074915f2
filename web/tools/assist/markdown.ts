/** The light markdown of the assistant's answers: paragraphs, headings, bullet lists, bold and code. */
import { Answer } from "./answer";

export type InlinePiece = { kind: "text" | "bold" | "code"; text: string };

export type MarkdownBlock = { kind: "p" | "h4"; text: string } | { kind: "ul"; items: string[] };

const BULLET = /^\s*[-*]\s+(.*)$/s;
const HEADING = /^#{1,6}\s+(.*)$/s;
const INLINE = /\*\*([^*]+)\*\*|`([^`]+)`/g;

/**
 * The blocks of the complete lines of an answer read so far, for an answer that grows: `answer` is
 * what was read, `partial` its text after its last line break, `chunks` the closed blocks, CHUNK to
 * a chunk (every chunk but the last is full and never changes again), `list` the items of the list
 * still open after them.
 */
export interface MarkdownProgress {
  answer: Answer;
  partial: string;
  chunks: readonly MarkdownBlock[][];
  list: readonly string[];
}

/** The blocks in a full chunk. */
export const CHUNK = 200;
const START: MarkdownProgress = { answer: Answer.of(), partial: "", chunks: [], list: [] };

/** Applies one line's rule: a bullet joins the open list; anything else closes it first. */
function takeLine(raw: string, list: string[], emit: (b: MarkdownBlock) => void): string[] {
  const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
  const bullet = BULLET.exec(line);
  if (bullet) {
    list.push(bullet[1]);
    return list;
  }
  if (list.length) emit({ kind: "ul", items: list });
  const heading = HEADING.exec(line);
  if (heading) emit({ kind: "h4", text: heading[1] });
  else if (line.trim() !== "") emit({ kind: "p", text: line });
  return [];
}

/**
 * Reads the pieces that arrived since `prev` (or the whole answer when it does not go on from
 * what `prev` read), so a streamed answer is parsed once, piece by piece, and never as one string.
 * `prev` is kept.
 */
export function extendMarkdown(prev: MarkdownProgress | null, answer: Answer): MarkdownProgress {
  const from = prev && answer.extends(prev.answer) ? prev : START;
  if (answer.count === from.answer.count) return from;
  const chunks = from.chunks.slice();
  let last = chunks.length > 0 && chunks[chunks.length - 1].length < CHUNK ? [...chunks.pop()!] : [];
  const emit = (b: MarkdownBlock) => {
    last.push(b);
    if (last.length === CHUNK) {
      chunks.push(last);
      last = [];
    }
  };
  let list = [...from.list];
  let partial = from.partial;
  for (let i = from.answer.count; i < answer.count; i++) {
    const piece = answer.piece(i);
    const end = piece.lastIndexOf("\n");
    if (end < 0) {
      partial += piece;
      continue;
    }
    for (const line of (partial + piece.slice(0, end)).split("\n")) list = takeLine(line, list, emit);
    partial = piece.slice(end + 1);
  }
  if (last.length) chunks.push(last);
  return { answer, partial, chunks, list };
}

/** The blocks after the complete lines: the open list and the answer's last line, closed. */
export function tailBlocks(progress: MarkdownProgress): MarkdownBlock[] {
  const out: MarkdownBlock[] = [];
  const list = takeLine(progress.partial, [...progress.list], (b) => out.push(b));
  if (list.length) out.push({ kind: "ul", items: list });
  return out;
}

export function markdownBlocks(text: string): MarkdownBlock[] {
  const p = extendMarkdown(null, Answer.of(text));
  return [...p.chunks.flat(), ...tailBlocks(p)];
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

// Characters that markup would read as more than text; a CR is kept as written, not made a line feed.
const ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\r": "&#13;" };
const escapeText = (text: string) => text.replace(/[&<>\r]/g, (c) => ESCAPES[c]);

const inlineMarkup = (line: string) =>
  renderInlineMarkdown(line)
    .map((p) => (p.kind === "bold" ? `<b>${escapeText(p.text)}</b>` : p.kind === "code" ? `<code>${escapeText(p.text)}</code>` : escapeText(p.text)))
    .join("");

const blockText = (b: MarkdownBlock) => (b.kind === "ul" ? b.items.join("") : b.text);

/** Whether markup can carry the blocks' text: it cannot carry a NUL. */
export const markupCarries = (blocks: readonly MarkdownBlock[]) => blocks.every((b) => !blockText(b).includes("\0"));

/**
 * The HTML of blocks, every character of their text escaped, the same elements MarkdownLite draws:
 * building a long answer from markup is many times faster than element by element. Null for a text
 * holding a NUL, which markup cannot carry.
 */
export function blocksMarkup(blocks: readonly MarkdownBlock[]): string | null {
  if (!markupCarries(blocks)) return null;
  let out = "";
  for (const b of blocks) {
    out +=
      b.kind === "ul"
        ? `<ul>${b.items.map((item) => `<li>${inlineMarkup(item)}</li>`).join("")}</ul>`
        : `<${b.kind}>${inlineMarkup(b.text)}</${b.kind}>`;
  }
  return out;
}
