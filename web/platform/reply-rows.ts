/**
 * A large reply's lists of highlighted rows, packed where the reply is read (a worker) into one text
 * and a few number arrays, which cross to the page's thread without a copy, and built back into row
 * objects there a slice at a time, so that no task of the page's thread holds a whole plan's rows.
 * The value built back is the one `JSON.parse` gives; a list that is not exactly rows of pieces
 * (another key, another type) is not packed and crosses as it is.
 */

import { isObj } from "./replies";

type Key = string | number;

export interface PackedRows {
  /** Where the list stands in the reply: the keys from the top; none when the reply is the list. */
  path: Key[];
  /** Every piece's text, one after another. */
  text: string;
  lines: Float64Array;
  /** How many pieces each row has. */
  counts: Uint32Array;
  /** Each piece's length in the text (UTF-16 units). */
  lengths: Uint32Array;
  /** Each piece's role, as an index into `roleNames`. */
  roles: Uint16Array;
  roleNames: string[];
}

/** A reply with its row lists taken out (each left as an empty list in its place). */
export interface PackedReply {
  value: unknown;
  rows: PackedRows[];
}

// A key read from JSON may be "__proto__": set as an own property, never through the prototype.
const put = (o: object, k: Key, v: unknown) =>
  Object.defineProperty(o, k, { value: v, writable: true, enumerable: true, configurable: true });

const hasKeys = (o: Record<string, unknown>, a: string, b: string) => {
  let n = 0;
  for (const k in o) {
    if (k !== a && k !== b) return false;
    n++;
  }
  return n === 2;
};

function isPiece(v: unknown): v is Piece {
  return isObj(v) && hasKeys(v, "text", "role") && typeof v.text === "string" && typeof v.role === "string";
}

function isRowOfAnyPieces(v: unknown): v is { line: number; spans: unknown[] } {
  return isObj(v) && hasKeys(v, "line", "spans") && typeof v.line === "number" && Array.isArray(v.spans);
}

type Piece = { text: string; role: string };

// The list packed, checked on the way: null when an item is not exactly a row of pieces.
function pack(list: unknown[], path: Key[]): PackedRows | null {
  let pieces = 0;
  for (const r of list) {
    if (!isRowOfAnyPieces(r)) return null;
    pieces += r.spans.length;
  }
  const rows = list as { line: number; spans: unknown[] }[];
  const lines = new Float64Array(rows.length);
  const counts = new Uint32Array(rows.length);
  const lengths = new Uint32Array(pieces);
  const roles = new Uint16Array(pieces);
  const roleNames: string[] = [];
  const roleIndex = new Map<string, number>();
  const texts: string[] = new Array(pieces);
  let p = 0;
  for (let i = 0; i < rows.length; i++) {
    const r = rows[i];
    lines[i] = r.line;
    counts[i] = r.spans.length;
    for (const s of r.spans) {
      if (!isPiece(s)) return null;
      let k = roleIndex.get(s.role);
      if (k === undefined) {
        k = roleNames.length;
        if (k > 0xffff) return null;
        roleIndex.set(s.role, k);
        roleNames.push(s.role);
      }
      roles[p] = k;
      lengths[p] = s.text.length;
      texts[p++] = s.text;
    }
  }
  return { path, text: texts.join(""), lines, counts, lengths, roles, roleNames };
}

/** The text of UTF-8 bytes given in pieces, as one decoder reads them. */
export function decodePieces(pieces: ArrayBuffer[]): string {
  const decoder = new TextDecoder();
  const parts = pieces.map((p) => decoder.decode(p, { stream: true }));
  parts.push(decoder.decode());
  return parts.join("");
}

/** Takes the reply's row lists out, in place; the value is a parsed JSON value. */
export function packReply(value: unknown): PackedReply {
  const rows: PackedRows[] = [];
  const walk = (v: unknown, path: Key[]): unknown => {
    if (Array.isArray(v)) {
      if (v.length > 0 && isRowOfAnyPieces(v[0])) {
        const packed = pack(v, path);
        if (packed) {
          rows.push(packed);
          return [];
        }
      }
      for (let i = 0; i < v.length; i++) v[i] = walk(v[i], [...path, i]);
    } else if (isObj(v)) {
      for (const k in v) {
        const w = walk(v[k], [...path, k]);
        if (w !== v[k]) put(v, k, w);
      }
    }
    return v;
  };
  return { value: walk(value, []), rows };
}

/** The buffers a packed reply can hand over instead of copying. */
export function packedBuffers(packed: PackedReply): ArrayBuffer[] {
  return packed.rows.flatMap((r) => [r.lines, r.counts, r.lengths, r.roles].map((a) => a.buffer as ArrayBuffer));
}

/** Rows and pieces built between two gives of the page's thread: a row counts as one piece more. */
export const PIECES_PER_STEP = 65_536;

/** Lets the page's other tasks run: a message to itself, which unlike a timer is not held back. */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => {
      ch.port1.close();
      resolve();
    };
    ch.port2.postMessage(null);
  });
}

/** The reply as it was before packing, built `PIECES_PER_STEP` at a time between gives. */
export async function unpackReply(packed: PackedReply, give: () => Promise<void> = nextTask): Promise<unknown> {
  let value = packed.value;
  // What this step has built; a line of a million pieces is built in steps too.
  let built = 0;
  for (const r of packed.rows) {
    const list: { line: number; spans: Piece[] }[] = new Array(r.lines.length);
    let at = 0;
    let p = 0;
    for (let i = 0; i < list.length; i++) {
      const spans = new Array(r.counts[i]);
      for (let j = 0; j < spans.length; j++, p++) {
        const end = at + r.lengths[p];
        spans[j] = { text: r.text.slice(at, end), role: r.roleNames[r.roles[p]] };
        at = end;
        if (++built === PIECES_PER_STEP) {
          built = 0;
          await give();
        }
      }
      list[i] = { line: r.lines[i], spans };
      if (++built >= PIECES_PER_STEP) {
        built = 0;
        await give();
      }
    }
    if (r.path.length === 0) {
      value = list;
      continue;
    }
    let parent = value as Record<Key, unknown>;
    for (const k of r.path.slice(0, -1)) parent = parent[k] as Record<Key, unknown>;
    put(parent, r.path[r.path.length - 1], list);
  }
  return value;
}
