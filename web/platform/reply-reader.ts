/**
 * How the page reads the shell's large replies (a whole plan of a long file): a worker decodes and
 * parses one and packs its rows, and the page's thread builds the rows a slice at a time between its
 * other tasks. Where no worker can start, the replies are parsed on the page's thread.
 */
import type { ReadReply, ReadRequest } from "./reply-reader.worker";
import { noteChecked } from "./replies";
import { decodePieces, unpackReply } from "./reply-rows";

export interface ReaderWorker {
  postMessage(m: ReadRequest, transfer: Transferable[]): void;
  onmessage: ((e: { data: ReadReply }) => void) | null;
  onerror: ((e: unknown) => void) | null;
  terminate(): void;
}

type Reading = { cmd: string; resolve(v: unknown): void; reject(e: unknown): void };

/** How many large replies were read where: the desktop suite tells by it that the worker reads them. */
export const replyReads = { inWorker: 0, onPage: 0 };

const parseHere = (pieces: ArrayBuffer[]): unknown => {
  replyReads.onPage++;
  return JSON.parse(decodePieces(pieces));
};

/** A reader of replies over the worker `make` starts when first needed. */
export function createReplyReader(make: () => ReaderWorker, give?: () => Promise<void>) {
  let worker: ReaderWorker | null = null;
  let ready = false;
  let broken = false;
  let seq = 0;
  // Replies waiting for the worker to start, and replies it holds.
  let queued: { pieces: ArrayBuffer[]; reading: Reading }[] = [];
  const held = new Map<number, Reading>();

  const send = (pieces: ArrayBuffer[], reading: Reading) => {
    const n = ++seq;
    held.set(n, reading);
    worker!.postMessage({ seq: n, pieces, cmd: reading.cmd }, pieces);
  };

  const readHere = (pieces: ArrayBuffer[], reading: Reading) => {
    try {
      reading.resolve(parseHere(pieces));
    } catch (err) {
      reading.reject(err);
    }
  };

  const stop = () => {
    worker?.terminate();
    worker = null;
    ready = false;
  };

  const fail = (reason: unknown) => {
    if (broken) return;
    console.warn("reply reader unavailable, reading on the page's thread:", reason);
    broken = true;
    stop();
    for (const q of queued) readHere(q.pieces, q.reading);
    queued = [];
    // Those it held were handed over and are gone with it.
    for (const [, r] of held) r.reject("the reply could not be read: its reader stopped");
    held.clear();
  };

  const start = () => {
    try {
      worker = make();
    } catch (err) {
      fail(err);
      return;
    }
    worker.onerror = fail;
    worker.onmessage = ({ data }) => {
      if ("ready" in data) {
        ready = true;
        for (const q of queued) send(q.pieces, q.reading);
        queued = [];
        return;
      }
      const r = held.get(data.seq);
      if (!r) return;
      held.delete(data.seq);
      replyReads.inWorker++;
      // Its heap keeps what parsing took, many times the reply; a new worker reads the next one.
      if (held.size === 0) stop();
      if ("error" in data) r.reject(data.error);
      else
        unpackReply(data.packed, give).then((value) => {
          if (data.shaped) noteChecked(r.cmd, value);
          r.resolve(value);
        }, r.reject);
    };
  };

  return (pieces: ArrayBuffer[], cmd = ""): Promise<unknown> =>
    new Promise((resolve, reject) => {
      const reading = { cmd, resolve, reject };
      if (!worker && !broken) start();
      if (broken) readHere(pieces, reading);
      else if (ready) send(pieces, reading);
      else queued.push({ pieces, reading });
    });
}

function pageWorker(): ReaderWorker {
  return new Worker(new URL("./reply-reader.worker.ts", import.meta.url), { type: "module", name: "replies" }) as unknown as ReaderWorker;
}

/** Hands the shell the reader of large replies; outside the shell nothing. */
export function readLargeRepliesOffThePage(): void {
  const shell = typeof window !== "undefined" ? window.__ZELVORA_SHELL__ : undefined;
  if (!shell?.readLargeRepliesWith || typeof Worker !== "function") return;
  shell.readLargeRepliesWith(createReplyReader(pageWorker));
}
