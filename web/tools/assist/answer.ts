/**
 * An answer held in the pieces it arrived in: a long one is never made one string while it
 * streams, so no step reads or copies all of it again for every piece. Appending keeps the older
 * value as it was (the pieces are shared while only the newest grows).
 */
export class Answer {
  private constructor(
    private readonly all: string[],
    /** How many of `all` are this answer's. */
    readonly count: number,
    readonly length: number,
  ) {}

  private joined: string | undefined;
  private lines: number | undefined;

  static of(text = ""): Answer {
    return text === "" ? new Answer([], 0, 0) : new Answer([text], 1, text.length);
  }

  static from(pieces: readonly string[]): Answer {
    return Answer.of().append(pieces);
  }

  /** This answer followed by `pieces`. */
  append(pieces: readonly string[]): Answer {
    const grown = pieces.filter((p) => p !== "");
    if (grown.length === 0) return this;
    // The pieces are shared with the newest answer only; an older one grows on a copy.
    const all = this.count === this.all.length && this.count > 0 ? this.all : this.all.slice(0, this.count);
    let length = this.length;
    for (const p of grown) {
      all.push(p);
      length += p.length;
    }
    return new Answer(all, all.length, length);
  }

  piece(i: number): string {
    return this.all[i];
  }

  /** Whether this answer starts with every piece of `head`, the same strings: what a stream had before. */
  extends(head: Answer): boolean {
    if (head.count > this.count) return false;
    if (head.all === this.all || head.count === 0) return true;
    for (let i = 0; i < head.count; i++) if (this.all[i] !== head.all[i]) return false;
    return true;
  }

  /** The same text, read piece by piece (pieces that are the same strings compare at once). */
  equals(other: Answer): boolean {
    if (other.length !== this.length) return false;
    if (other.count === this.count && this.extends(other)) return true;
    let i = 0;
    let j = 0;
    let a = 0;
    let b = 0;
    while (i < this.count && j < other.count) {
      const x = this.all[i];
      const y = other.all[j];
      const n = Math.min(x.length - a, y.length - b);
      if (x.slice(a, a + n) !== y.slice(b, b + n)) return false;
      a += n;
      b += n;
      if (a === x.length) i++, (a = 0);
      if (b === y.length) j++, (b = 0);
    }
    return true;
  }

  /** Empty or white space only, read until its first other character. */
  isBlank(): boolean {
    for (let i = 0; i < this.count; i++) if (/\S/.test(this.all[i])) return false;
    return true;
  }

  /** The text from `start` to `end` (offsets in the whole answer), as pieces. */
  slice(start: number, end = this.length): Answer {
    const out: string[] = [];
    let at = 0;
    for (let i = 0; i < this.count && at < end; i++) {
      const p = this.all[i];
      const from = Math.max(start - at, 0);
      const to = Math.min(end - at, p.length);
      if (from < to) out.push(from === 0 && to === p.length ? p : p.slice(from, to));
      at += p.length;
    }
    return Answer.from(out);
  }

  /** Where the text without white space at both ends starts and ends, found from each end. */
  trimmed(): { start: number; end: number } {
    let start = 0;
    let i = 0;
    for (; i < this.count; i++) {
      const p = this.all[i];
      const m = /\S/.exec(p);
      if (m) {
        start += m.index;
        break;
      }
      start += p.length;
    }
    if (i === this.count) return { start: 0, end: 0 };
    let end = this.length;
    for (let k = this.count - 1; k >= 0; k--) {
      const p = this.all[k];
      const kept = p.trimEnd().length;
      end -= p.length - kept;
      if (kept > 0) break;
    }
    return { start, end };
  }

  /** The number of lines (line breaks and one), counted piece by piece unless known. */
  lineCount(): number {
    if (this.lines === undefined) {
      let n = 1;
      for (let i = 0; i < this.count; i++) n += newlines(this.all[i]);
      this.lines = n;
    }
    return this.lines;
  }

  /** Tells the answer its line count, found while it was read. */
  knowingLines(lines: number): Answer {
    this.lines = lines;
    return this;
  }

  /** The whole text as one string, made once. */
  toString(): string {
    this.joined ??= this.count === 1 ? this.all[0] : this.all.slice(0, this.count).join("");
    return this.joined;
  }
}

/** The line breaks in `text` from `start` to `end`. */
export function newlines(text: string, start = 0, end = text.length): number {
  let n = 0;
  for (let at = text.indexOf("\n", start); at >= 0 && at < end; at = text.indexOf("\n", at + 1)) n++;
  return n;
}
