/** The code in an answer: what the stream shows while it arrives, and the proposal cut out of it. */

const FENCE = "```";
const TRAILING_FENCE = /```\s*$/;

/** The stream without its fence lines; a fence line is hidden from its first backtick on. */
export function cleanStream(text: string): string {
  let out = text;
  const at = out.indexOf(FENCE);
  if (at >= 0) {
    const eol = out.indexOf("\n", at);
    out = eol >= 0 ? out.slice(0, at) + out.slice(eol + 1) : out.slice(0, at);
  }
  const tail = TRAILING_FENCE.exec(out);
  return tail ? out.slice(0, tail.index) : out;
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
