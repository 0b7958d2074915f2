// Reads a large reply off the page's thread: decodes and parses it, and packs its rows.
import { hasReplyShape } from "./replies";
import { decodePieces, packedBuffers, packReply } from "./reply-rows";

export interface ReadRequest {
  seq: number;
  /** The reply's bytes in pieces, in order; a piece may end inside a character. */
  pieces: ArrayBuffer[];
  /** The command it answers: its shape is checked here, off the page's thread. */
  cmd: string;
}

export type ReadReply =
  | { ready: true }
  | { seq: number; packed: ReturnType<typeof packReply>; shaped: boolean }
  | { seq: number; error: string };

const scope = self as unknown as {
  onmessage: ((e: MessageEvent<ReadRequest>) => void) | null;
  postMessage(m: ReadReply, transfer?: Transferable[]): void;
};

scope.onmessage = (e) => {
  const { seq, pieces, cmd } = e.data;
  let packed, shaped;
  try {
    const value: unknown = JSON.parse(decodePieces(pieces));
    // A reply of another shape is left for the page's own check, which says what is wrong.
    shaped = hasReplyShape(cmd, value);
    packed = packReply(value);
  } catch (err) {
    scope.postMessage({ seq, error: err instanceof Error ? err.message : String(err) });
    return;
  }
  scope.postMessage({ seq, packed, shaped }, packedBuffers(packed));
};

// Until this arrives the page keeps what it would send: a worker that cannot start loses nothing.
scope.postMessage({ ready: true });
