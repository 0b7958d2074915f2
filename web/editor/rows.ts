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

export function lineText(text: string, starts: number[], line: number): string {
  return text.slice(starts[line], starts[line + 1] - 1);
}

/**
 * Walks a line's code units with the greedy rule (rows end after a space when they can, else
 * inside the word) and calls `onRowEnd` with each row's start and end; stops when it returns true.
 */
function walkRows(line: string, C: number, onRowEnd: (row: number, start: number, end: number) => boolean): RowCol {
  const W = Math.max(MIN_WRAP, C);
  let row = 0;
  let r = 0;
  let k = 0;
  let b = -1;
  if (line.length > W) {
    for (let j = 0; j < line.length; j++) {
      if (k + 1 > W && j > r) {
        const end = b > r ? b : j;
        if (onRowEnd(row, r, end)) return { row, col: r };
        row++;
        r = end;
        k = j - r;
        b = -1;
      }
      k++;
      if (line.charCodeAt(j) === 32) b = j + 1;
    }
  }
  return { row, col: r };
}

export function wrapRowCount(line: string, C: number): number {
  return walkRows(line, C, () => false).row + 1;
}

export function wrapRowCol(line: string, C: number, p: number): RowCol {
  let hit: RowCol | null = null;
  const last = walkRows(line, C, (row, start, end) => {
    if (p < end) {
      hit = { row, col: p - start };
      return true;
    }
    return false;
  });
  return hit ?? { row: last.row, col: p - last.col };
}

/** Visual row and column of a text offset; C = 0 means no wrapping. */
export function offsetToRowCol(text: string, C: number, o: number): RowCol {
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
export function rowColAt(text: string, starts: number[], prefix: number[] | null, C: number, o: number): RowCol {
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
export function buildRowPrefix(text: string, starts: number[], C: number): number[] {
  const n = starts.length - 1;
  const prefix = new Array<number>(n + 1);
  prefix[0] = 0;
  const W = Math.max(MIN_WRAP, C);
  for (let i = 0; i < n; i++) {
    const len = starts[i + 1] - 1 - starts[i];
    prefix[i + 1] = prefix[i] + (len <= W ? 1 : wrapRowCount(lineText(text, starts, i), C));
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
