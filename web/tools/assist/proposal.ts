/** The code in an answer: what the stream shows while it arrives, and the proposal cut out of it. */

const FENCE = "```";

/** The stream without its fence lines; a fence line is hidden from its first backtick on. */
export function cleanStream(text: string): string {
  let out = text;
  const at = out.indexOf(FENCE);
  if (at >= 0) {
    const eol = out.indexOf("\n", at);
    out = eol >= 0 ? out.slice(0, at) + out.slice(eol + 1) : out.slice(0, at);
  }
  // A fence at the very end (white space after it aside) is looked for from the end: the stream is long.
  let end = out.length;
  while (end > 0 && /\s/.test(out[end - 1])) end--;
  return out.endsWith(FENCE, end) ? out.slice(0, end - FENCE.length) : out;
}

/** The first fenced block's content, or the whole answer trimmed when there is no complete block. */
export function extractProposal(answer: string): string {
  const open = answer.indexOf(FENCE);
  if (open >= 0) {
    let rest = answer.slice(open + FENCE.length);
    const eol = rest.indexOf("\n");
    if (eol >= 0) rest = rest.slice(eol + 1);
    const close = rest.indexOf(FENCE);
    if (close >= 0) {
      const body = rest.slice(0, close);
      return body.endsWith("\n") ? body.slice(0, -1) : body;
    }
  }
  return answer.trim();
}

/**
 * The shown stream cut into parts that never change again, for a text that grows: `head` is what
 * they hold, ending at a line break. Only lines before the one holding the text's last visible
 * character are taken: a fence hides from its first backtick on, and that character may be one.
 */
export interface StreamProgress {
  head: string;
  parts: readonly string[];
}

const PART = 16 * 1024;
const NOTHING: StreamProgress = { head: "", parts: [] };

/** Takes the settled lines of `shown` (cleanStream's text) into parts; `prev` is kept. */
export function extendStream(prev: StreamProgress | null, shown: string): StreamProgress {
  const from = prev && shown.startsWith(prev.head) ? prev : NOTHING;
  let visible = shown.length - 1;
  while (visible >= from.head.length && /\s/.test(shown[visible])) visible--;
  const settled = shown.lastIndexOf("\n", visible) + 1;
  let at = from.head.length;
  const parts = [...from.parts];
  while (settled - at >= PART) {
    const cut = shown.indexOf("\n", at + PART - 1);
    if (cut < 0 || cut >= settled) break;
    parts.push(shown.slice(at, cut + 1));
    at = cut + 1;
  }
  return at === from.head.length ? from : { head: shown.slice(0, at), parts };
}
