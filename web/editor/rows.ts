/** Line and visual-row geometry of the editor: line starts, the soft-wrap row model and the drawn window. */

export interface RowWindow {
  first: number;
  count: number;
}

export interface RenderWindow {
  firstLine: number;
  lastLine: number;
  topPx: number;
  botPx: number;
}

export interface RowCol {
  row: number;
  col: number;
}

export const OVERSCAN = 20;
export const FOLLOW_DISTANCE = 10;
export const MIN_WRAP = 4;
/** Lines longer than this are drawn in pieces only around the view, with a margin of so many code units. */
export const LONG_LINE = 4000;
export const LONG_LINE_MARGIN = 256;
export const INITIAL_ROW_WINDOW: RowWindow = { first: 0, count: 60 };

/** Offsets of every line start, plus one entry past the end (text length + 1). */
export function computeLineStarts(text: string): number[] {
  const starts = [0];
  let i = text.indexOf("\n");
  while (i !== -1) {
    starts.push(i + 1);
    i = text.indexOf("\n", i + 1);
  }
  starts.push(text.length + 1);
  return starts;
}

/** The length of the longest line, in code units (its line end not counted). */
export function longestLine(starts: number[]): number {
  let most = 0;
  for (let i = 0; i + 1 < starts.length; i++) most = Math.max(most, starts[i + 1] - starts[i] - 1);
  return most;
}

export function lineText(text: string, starts: number[], line: number): string {
  return text.slice(starts[line], starts[line + 1] - 1);
}

/**
 * How wide the browser draws a line's pieces, in columns (the width of an ASCII character):
 * `width` is the room of a row, `tab` the tab size, and `cell` the drawn width of a character
 * cluster outside ASCII (a CJK character or an emoji is about two columns, a mark joins the
 * cluster before it).
 */
export interface RowMetrics {
  width: number;
  tab: number;
  cell(cluster: string): number;
}

// Mark, variation selector, joiner and emoji modifier: they draw as part of the cluster before them.
const JOINS = /^[\p{M}\u200d\ufe00-\ufe0f\u{e0020}-\u{e007f}\u{1f3fb}-\u{1f3ff}]$/u;
const WIDE =
  /^[\u1100-\u115f\u2e80-\u303e\u3041-\u33ff\u3400-\u4dbf\u4e00-\u9fff\ua000-\ua4cf\ua960-\ua97f\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6\u{16fe0}-\u{18aff}\u{1b000}-\u{1b2ff}\u{1f000}-\u{1faff}\u{20000}-\u{3fffd}]/u;
const EMOJI = /^\p{Extended_Pictographic}\ufe0f/u;
const MARK = /^\p{M}/u;

/** A guess of a cluster's drawn width from its characters, for when it cannot be measured. */
export function guessCell(cluster: string): number {
  if (WIDE.test(cluster) || EMOJI.test(cluster)) return 2;
  if (MARK.test(cluster)) return 0;
  return 1;
}

/** Metrics by whole columns: wrap after `C` columns (never fewer than 4), tab stops every `tab`. */
export function columnMetrics(C: number, tab = 4): RowMetrics {
  return { width: Math.max(MIN_WRAP, C), tab, cell: guessCell };
}

/** Code units of the character cluster that begins at `j` (a code point and all that joins it). */
export function clusterEnd(line: string, j: number): number {
  const cp = line.codePointAt(j)!;
  let e = j + (cp > 0xffff ? 2 : 1);
  // A pair of regional indicators is one flag.
  if (cp >= 0x1f1e6 && cp <= 0x1f1ff) {
    const next = line.codePointAt(e);
    if (next !== undefined && next >= 0x1f1e6 && next <= 0x1f1ff) e += 2;
  }
  while (e < line.length) {
    const c = line.charCodeAt(e);
    if (c < 0x300) break;
    const next = String.fromCodePoint(line.codePointAt(e)!);
    if (!JOINS.test(next)) break;
    e += next.length;
    // A joiner takes the character after it into the cluster.
    if (c === 0x200d && e < line.length) e += line.codePointAt(e)! > 0xffff ? 2 : 1;
  }
  return e;
}

// Where the engines may end a row between two printable ASCII characters (their own pair table,
// which differs from the Unicode rules): before an opening bracket after most punctuation, and
// after "-" and "?" unless a closing mark follows; "-" before a digit only after a letter or digit.
const BEFORE_OPEN = new Set([..."!\"#%&)*+,.:;=>\\]|}~"]);
const NOT_AFTER_HYPHEN = new Set([..."!$),./:;?]}"]);
const NOT_AFTER_QUESTION = new Set([..."!\"'),./:;?]}\x7f"]);

function isDigit(c: number): boolean {
  return c >= 48 && c <= 57;
}

function isAlnum(c: number): boolean {
  return isDigit(c) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

function asciiBreak(before2: number, before: number, after: number): boolean {
  if (before === 45) {
    if (isDigit(after)) return isAlnum(before2);
    return !NOT_AFTER_HYPHEN.has(String.fromCharCode(after));
  }
  if (before === 63) return !NOT_AFTER_QUESTION.has(String.fromCharCode(after));
  if (after === 40 || after === 60 || after === 91 || after === 123) return BEFORE_OPEN.has(String.fromCharCode(before));
  return false;
}

// Line-breaking classes enough for text around characters outside ASCII.
const enum Lb {
  AL, ID, OP, CL, CP, QU, IS, EX, HY, BA, SY, PR, PO, NU, NS, IN, B2, CM,
}

const NS_CHARS = /^[\u3005\u303b\u309b-\u309e\u30a0\u30fb\u30fd\u30fe\u203c\u2047-\u2049\u301c]/u;
const OP_CHARS = /^[\u2018\u201c\u3008\u300a\u300c\u300e\u3010\u3014\u3016\u3018\u301a\u301d\uff08\uff3b\uff5b\uff5f\uff62\u00ab\u00bf\u00a1]/u;
const CL_CHARS = /^[\u2019\u201d\u3001\u3002\u3009\u300b\u300d\u300f\u3011\u3015\u3017\u3019\u301b\u301e\u301f\uff09\uff0c\uff0e\uff3d\uff5d\uff60\uff61\uff63\uff64\u00bb]/u;
const EX_CHARS = /^[\uff01\uff1f]/u;
const IS_CHARS = /^[\uff1a\uff1b]/u;

function classOf(ch: string): Lb {
  const c = ch.charCodeAt(0);
  if (c < 0x80) {
    if (isDigit(c)) return Lb.NU;
    switch (ch) {
      case "(": case "[": case "{": return Lb.OP;
      case ")": case "]": return Lb.CP;
      case "}": return Lb.CL;
      case '"': case "'": return Lb.QU;
      case ",": case ".": case ":": case ";": return Lb.IS;
      case "!": case "?": return Lb.EX;
      case "-": return Lb.HY;
      case "|": return Lb.BA;
      case "/": return Lb.SY;
      case "$": case "+": case "\\": return Lb.PR;
      case "%": return Lb.PO;
      default: return Lb.AL;
    }
  }
  if (MARK.test(ch)) return Lb.CM;
  if (c === 0x2014) return Lb.B2;
  if (c === 0x2013 || c === 0x2010 || c === 0x00ad) return Lb.BA;
  if (c === 0x2026 || c === 0x2025) return Lb.IN;
  if (NS_CHARS.test(ch)) return Lb.NS;
  if (OP_CHARS.test(ch)) return Lb.OP;
  if (CL_CHARS.test(ch)) return Lb.CL;
  if (EX_CHARS.test(ch)) return Lb.EX;
  if (IS_CHARS.test(ch)) return Lb.IS;
  if (WIDE.test(ch) || /^\p{Extended_Pictographic}/u.test(ch)) return Lb.ID;
  return Lb.AL;
}

const NOT_BEFORE = new Set([Lb.CM, Lb.CL, Lb.CP, Lb.EX, Lb.IS, Lb.SY, Lb.BA, Lb.HY, Lb.NS, Lb.IN, Lb.QU]);

/** Whether a row may end between two clusters of which one lies outside ASCII; `wideB`: b is a wide character. */
function unicodeBreak(a: Lb, b: Lb, wideB: boolean): boolean {
  if (a === Lb.OP || a === Lb.QU || NOT_BEFORE.has(b)) return false;
  if (a === Lb.B2) return b !== Lb.B2;
  if (b === Lb.B2 || a === Lb.NS) return true;
  if (a === Lb.ID || b === Lb.ID) return !(a === Lb.PR && b === Lb.ID) && !(a === Lb.ID && b === Lb.PO);
  // Only narrow opening brackets keep to a letter or digit before them.
  if (b === Lb.OP && wideB) return true;
  if (a === Lb.HY) return b !== Lb.NU;
  if (a === Lb.BA || a === Lb.EX || a === Lb.CL || a === Lb.SY || a === Lb.IN) return true;
  if (b === Lb.OP) return a === Lb.CP || a === Lb.IS;
  return false;
}

/**
 * Walks a line with the browser's rule for pre-wrap text that may break anywhere: a row ends at
 * the last break opportunity that fits (after blanks, which hang past the row's end, and between
 * the characters the engines allow), else inside the word. `onRowEnd` gets each row's start and
 * end and stops the walk when it returns true.
 */
function walkRows(line: string, m: RowMetrics, onRowEnd: (row: number, start: number, end: number) => boolean): RowCol {
  const W = m.width;
  // A hair of tolerance against sums of measured widths.
  const fits = W + 1e-3;
  const T = m.tab > 0 ? m.tab : 4;
  let row = 0;
  let r = 0; // start of the row
  let x = 0; // columns drawn in the row
  let b = -1; // last break opportunity in the row
  let xb = 0; // columns drawn before it
  let prev = -1; // start of the cluster before, -1 after a blank
  let prevEnd = 0;
  const L = line.length;
  let j = 0;
  while (j < L) {
    const c = line.charCodeAt(j);
    if (c === 32 || c === 9) {
      if (c === 9) {
        // The next tab stop, and the one after when it is nearer than half a column.
        let adv = T - (x % T);
        if (adv < 0.5) adv += T;
        x += adv;
      } else x += 1;
      j++;
      b = j;
      xb = x;
      prev = -1;
      continue;
    }
    let e = j + 1;
    let adv = 1;
    if (c >= 0x80) {
      e = clusterEnd(line, j);
      adv = m.cell(line.slice(j, e));
    }
    if (prev >= 0 && j > r) {
      const pc = line.charCodeAt(prev);
      const ok =
        pc < 0x80 && c < 0x80 && pc > 32 && c > 32
          ? asciiBreak(prev > 0 ? line.charCodeAt(prev - 1) : 0, pc, c)
          : unicodeBreak(classOf(line.slice(prev, prevEnd)), classOf(line.slice(j, e)), c >= 0x2e80);
      if (ok) {
        b = j;
        xb = x;
      }
    }
    while (x + adv > fits && j > r) {
      const end = b > r ? b : j;
      if (onRowEnd(row, r, end)) return { row, col: r };
      row++;
      x = end === j ? 0 : x - xb;
      r = end;
      b = -1;
    }
    x += adv;
    prev = j;
    prevEnd = e;
    j = e;
  }
  return { row, col: r };
}

/** The first offset of a line drawn at or right of column `col`, unwrapped. */
export function offsetAtColumn(line: string, col: number, m: Pick<RowMetrics, "tab" | "cell">): number {
  const T = m.tab > 0 ? m.tab : 4;
  let x = 0;
  let j = 0;
  while (j < line.length && x < col) {
    const c = line.charCodeAt(j);
    if (c === 9) {
      x += T - (x % T);
      j++;
    } else if (c < 0x80) {
      x++;
      j++;
    } else {
      const e = clusterEnd(line, j);
      x += m.cell(line.slice(j, e));
      j = e;
    }
  }
  return j;
}

function metricsOf(m: RowMetrics | number): RowMetrics {
  return typeof m === "number" ? columnMetrics(m) : m;
}

/** Rows of a line; metrics as a number are whole columns. */
export function wrapRowCount(line: string, m: RowMetrics | number): number {
  const mm = metricsOf(m);
  // No line this short can fill a row, whatever its characters.
  if (line.length * Math.max(mm.tab, 3) <= mm.width) return 1;
  return walkRows(line, mm, () => false).row + 1;
}

export function wrapRowCol(line: string, m: RowMetrics | number, p: number): RowCol {
  let hit: RowCol | null = null;
  const last = walkRows(line, metricsOf(m), (row, start, end) => {
    if (p < end) {
      hit = { row, col: p - start };
      return true;
    }
    return false;
  });
  return hit ?? { row: last.row, col: p - last.col };
}

/** Start offsets (in the line) of each of a line's rows. */
export function wrapRowStarts(line: string, m: RowMetrics | number): number[] {
  const out = [0];
  walkRows(line, metricsOf(m), (_row, _start, end) => {
    out.push(end);
    return false;
  });
  return out;
}

/** Visual row and column of a text offset; C = 0 means no wrapping. */
export function offsetToRowCol(text: string, C: RowMetrics | number, o: number): RowCol {
  const off = Math.max(0, Math.min(text.length, o));
  let rows = 0;
  let start = 0;
  for (;;) {
    const nl = text.indexOf("\n", start);
    const end = nl === -1 ? text.length : nl;
    const line = text.slice(start, end);
    if (off <= end) {
      if (C === 0) return { row: rows, col: off - start };
      const rc = wrapRowCol(line, C, off - start);
      return { row: rows + rc.row, col: rc.col };
    }
    rows += C === 0 ? 1 : wrapRowCount(line, C);
    start = end + 1;
  }
}

/** The same as `offsetToRowCol`, from precomputed line starts and row prefix sums. */
export function rowColAt(text: string, starts: number[], prefix: number[] | null, C: RowMetrics | number, o: number): RowCol {
  const off = Math.max(0, Math.min(text.length, o));
  const line = lineOfOffset(starts, off);
  const col = off - starts[line];
  if (!prefix || C === 0) return { row: line, col };
  const rc = wrapRowCol(lineText(text, starts, line), C, col);
  return { row: prefix[line] + rc.row, col: rc.col };
}

/** The last line whose start is at most o. */
export function lineOfOffset(starts: number[], o: number): number {
  let lo = 0;
  let hi = starts.length - 2;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (starts[mid] <= o) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/** Entry i + 1 is entry i plus the visual rows of line i. */
export function buildRowPrefix(text: string, starts: number[], C: RowMetrics | number): number[] {
  const n = starts.length - 1;
  const prefix = new Array<number>(n + 1);
  prefix[0] = 0;
  const m = metricsOf(C);
  const short = m.width / Math.max(m.tab, 3);
  for (let i = 0; i < n; i++) {
    const len = starts[i + 1] - 1 - starts[i];
    prefix[i + 1] = prefix[i] + (len <= short ? 1 : wrapRowCount(lineText(text, starts, i), m));
  }
  return prefix;
}

/** Largest index i with prefix[i] <= v, searched in [lo, hi]. */
function lastAtMost(prefix: number[], v: number, lo: number, hi: number): number {
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (prefix[mid] <= v) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/** Smallest index i in [lo, hi] with prefix[i] >= v, or hi + 1 when none. */
function firstAtLeast(prefix: number[], v: number, lo: number, hi: number): number {
  let a = lo;
  let b = hi + 1;
  while (a < b) {
    const mid = (a + b) >> 1;
    if (prefix[mid] >= v) b = mid;
    else a = mid + 1;
  }
  return a;
}

export function rowToLine(row: number, prefix: number[] | null, lineCount: number): number {
  if (!prefix) return row;
  return Math.min(lastAtMost(prefix, row, 0, lineCount), lineCount - 1);
}

export function lineToFirstRow(line: number, prefix: number[] | null, lineCount: number): number {
  if (!prefix) return line;
  return prefix[Math.max(0, Math.min(line, lineCount - 1))];
}

export function computeRenderWindow(
  lineCount: number,
  prefix: number[] | null,
  win: RowWindow,
  h: number,
): RenderWindow {
  const n = lineCount;
  const lo = Math.max(0, win.first - OVERSCAN);
  const hi = win.first + win.count + OVERSCAN;
  if (!prefix) {
    const firstLine = Math.min(lo, Math.max(0, n - 1));
    const lastLine = Math.min(n - 1, hi);
    return { firstLine, lastLine, topPx: firstLine * h, botPx: Math.max(0, n - 1 - lastLine) * h };
  }
  // The line holding row lo: the smallest l with prefix[l + 1] > lo.
  const firstLine = Math.min(firstAtLeast(prefix, lo + 1, 1, n) - 1, n - 1);
  const after = firstAtLeast(prefix, hi, firstLine, n - 1);
  const lastLine = Math.min(Math.max(firstLine, after - 1), n - 1);
  return {
    firstLine,
    lastLine,
    topPx: prefix[firstLine] * h,
    botPx: (prefix[n] - prefix[lastLine + 1]) * h,
  };
}

/** The row window after a scroll: kept while the view moved at most 10 rows and did not grow. */
export function followScroll(win: RowWindow, row: number, rows: number): RowWindow {
  if (Math.abs(row - win.first) > FOLLOW_DISTANCE || rows > win.count) return { first: row, count: rows };
  return win;
}

export function viewportOf(row: number, rows: number, prefix: number[] | null, lineCount: number) {
  const first = rowToLine(row, prefix, lineCount);
  const last = rowToLine(row + rows, prefix, lineCount);
  return { first, visible: Math.max(1, last - first + 1) };
}
