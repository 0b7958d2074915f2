/**
 * The code in an answer: what the stream shows while it arrives, and the proposal cut out of it.
 * Both are read piece by piece as the answer grows, so neither reads a long answer again for each
 * piece, nor all of it at its end.
 */
import { Answer, newlines } from "./answer";

const FENCE = "```";

/** The backticks at the end of `text`, on top of `before` when it is all backticks. */
function trailingTicks(text: string, before: number): number {
  let k = 0;
  while (k < text.length && text.charCodeAt(text.length - 1 - k) === 96) k++;
  return k === text.length ? before + k : k;
}

/**
 * The start of the first fence at `from` or after that ends in `piece` (which starts at `base`), or
 * -1; `ticks` backticks ended the text before it, so a fence may begin there.
 */
function fenceIn(piece: string, base: number, ticks: number, from: number): number {
  if (ticks > 0) {
    let lead = 0;
    while (lead < 3 && lead < piece.length && piece.charCodeAt(lead) === 96) lead++;
    const first = Math.max(from, base - ticks);
    if (first <= Math.min(base - 1, base + lead - 3)) return first;
  }
  const at = piece.indexOf(FENCE, Math.max(0, from - base));
  return at < 0 ? -1 : base + at;
}

/**
 * The shown stream, read so far: the first fence line is hidden from its first backtick on.
 * `parts` are settled and never change again, each ending at a line break; `tail` is the shown
 * text after them, and `ticks` backticks after it wait to be known as the start of a fence or not.
 * Only lines before the one holding the last visible character are settled: a fence at the end of
 * the text is not shown either.
 */
export interface StreamProgress {
  answer: Answer;
  /** 0 before the first fence, 1 on its line, 2 after it. */
  phase: 0 | 1 | 2;
  ticks: number;
  parts: readonly string[];
  tail: string;
}

// Small enough that the unsettled tail, laid out again for every frame, is a short text.
const PART = 8 * 1024;
const NOTHING: StreamProgress = { answer: Answer.of(), phase: 0, ticks: 0, parts: [], tail: "" };

/** Reads the pieces that arrived since `prev` (all of them when the answer does not go on from it); `prev` is kept. */
export function extendStream(prev: StreamProgress | null, answer: Answer): StreamProgress {
  const from = prev && answer.extends(prev.answer) ? prev : NOTHING;
  if (answer.count === from.answer.count) return from;
  let { phase, ticks, tail } = from;
  for (let i = from.answer.count; i < answer.count; i++) {
    let s = answer.piece(i);
    if (phase === 0) {
      const t = "`".repeat(ticks) + s;
      const at = t.indexOf(FENCE);
      if (at < 0) {
        ticks = Math.min(2, trailingTicks(t, 0));
        tail += t.slice(0, t.length - ticks);
        continue;
      }
      tail += t.slice(0, at);
      ticks = 0;
      phase = 1;
      s = t.slice(at + FENCE.length);
    }
    if (phase === 1) {
      const eol = s.indexOf("\n");
      if (eol < 0) continue;
      phase = 2;
      s = s.slice(eol + 1);
    }
    tail += s;
  }
  let parts = from.parts;
  if (tail.length >= PART) {
    let visible = ticks > 0 ? tail.length : tail.length - 1;
    while (visible >= 0 && /\s/.test(tail[visible] ?? "`")) visible--;
    const settled = tail.lastIndexOf("\n", visible) + 1;
    let at = 0;
    const grown = [...parts];
    while (settled - at >= PART) {
      const cut = tail.indexOf("\n", at + PART - 1);
      if (cut < 0 || cut >= settled) break;
      grown.push(tail.slice(at, cut + 1));
      at = cut + 1;
    }
    if (at > 0) {
      parts = grown;
      tail = tail.slice(at);
    }
  }
  return { answer, phase, ticks, parts, tail };
}

/** The shown text after the settled parts: a fence at the very end (white space after it aside) is not shown. */
export function streamTail(p: StreamProgress): string {
  const text = p.tail + "`".repeat(p.ticks);
  let end = text.length;
  while (end > 0 && /\s/.test(text[end - 1])) end--;
  return text.endsWith(FENCE, end) ? text.slice(0, end - FENCE.length) : text;
}

/** The stream without its fence lines; a fence line is hidden from its first backtick on. */
export function cleanStream(text: string): string {
  const p = extendStream(null, Answer.of(text));
  return p.parts.join("") + streamTail(p);
}

/**
 * What an answer proposes, read so far: the answer with LF line ends (the document holds nothing
 * else, so the diff shows what Apply writes), and where in it the fences and line breaks are that
 * cut the first fenced block out. Offsets are in `text`.
 */
export interface ProposalReading {
  answer: Answer;
  text: Answer;
  /** The raw answer read so far ended with a CR: an LF that follows belongs to it. */
  cr: boolean;
  ticks: number;
  /** The first fence; the first line break after it; the next fence after that line break. */
  open: number;
  eol: number;
  close: number;
  /** The first fence after the opening one, for an answer without a line break after it. */
  second: number;
  /** Line breaks between `eol` and `close` (or the end, while there is no `close`). */
  inside: number;
  /** Line breaks in the whole text. */
  all: number;
}

const UNREAD: ProposalReading = {
  answer: Answer.of(),
  text: Answer.of(),
  cr: false,
  ticks: 0,
  open: -1,
  eol: -1,
  close: -1,
  second: -1,
  inside: 0,
  all: 0,
};

/** Reads the pieces that arrived since `prev` (all of them when the answer does not go on from it); `prev` is kept. */
export function readProposal(prev: ProposalReading | null, answer: Answer): ProposalReading {
  const from = prev && answer.extends(prev.answer) ? prev : UNREAD;
  if (answer.count === from.answer.count) return from;
  let { cr, ticks, open, eol, close, second, inside, all } = from;
  let base = from.text.length;
  const pieces: string[] = [];
  for (let i = from.answer.count; i < answer.count; i++) {
    let raw = answer.piece(i);
    if (cr && raw.startsWith("\n")) raw = raw.slice(1);
    if (raw === "") continue;
    cr = raw.endsWith("\r");
    const piece = raw.includes("\r") ? raw.replace(/\r\n?/g, "\n") : raw;
    pieces.push(piece);
    all += newlines(piece);
    if (open < 0) open = fenceIn(piece, base, ticks, 0);
    if (open >= 0 && eol < 0) {
      const at = piece.indexOf("\n", Math.max(0, open + FENCE.length - base));
      if (at >= 0) eol = base + at;
      else if (second < 0) second = fenceIn(piece, base, ticks, open + FENCE.length);
    }
    if (eol >= 0 && close < 0) {
      const start = Math.max(0, eol + 1 - base);
      close = fenceIn(piece, base, ticks, eol + 1);
      inside += newlines(piece, start, close < 0 ? piece.length : close - base);
    }
    ticks = trailingTicks(piece, ticks);
    base += piece.length;
  }
  return { answer, text: from.text.append(pieces), cr, ticks, open, eol, close, second, inside, all };
}

/**
 * The first fenced block's content, one final line break removed, or the whole answer trimmed
 * when there is no complete block; it knows its line count.
 */
export function proposalOf(r: ProposalReading): Answer {
  const { text } = r;
  const block =
    r.open < 0 ? null : r.eol >= 0 ? (r.close >= 0 ? { start: r.eol + 1, end: r.close, lines: r.inside + 1 } : null) : r.second >= 0 ? { start: r.open + FENCE.length, end: r.second, lines: 1 } : null;
  if (block) {
    let { end, lines } = block;
    if (end > block.start && text.slice(end - 1, end).toString() === "\n") end--, lines--;
    return text.slice(block.start, end).knowingLines(lines);
  }
  const { start, end } = text.trimmed();
  const cut = newlines(text.slice(0, start).toString()) + newlines(text.slice(end).toString());
  return text.slice(start, end).knowingLines(r.all - cut + 1);
}

/** The first fenced block's content, or the whole answer trimmed when there is no complete block. */
export function extractProposal(answer: string): string {
  return proposalOf(readProposal(null, Answer.of(answer))).toString();
}

/**
 * The proposal ending as the text it replaces does: with its final line end (LF or CRLF), or with
 * none. A fenced block never holds the line break before its closing fence, so without this a
 * whole document would lose its last one.
 */
export function endingAs(proposal: Answer, original: string): Answer {
  const end = original.endsWith("\r\n") ? "\r\n" : original.endsWith("\n") ? "\n" : "";
  const last = proposal.slice(Math.max(0, proposal.length - 2)).toString();
  const has = last.endsWith("\r\n") ? "\r\n" : last.endsWith("\n") ? "\n" : "";
  if (has === end) return proposal;
  const lines = proposal.lineCount() - (has ? 1 : 0) + (end ? 1 : 0);
  return proposal.slice(0, proposal.length - has.length).append([end]).knowingLines(lines);
}
