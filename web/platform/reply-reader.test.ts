import { describe, expect, it, vi } from "vitest";

import { createReplyReader, type ReaderWorker } from "./reply-reader";
import type { ReadReply, ReadRequest } from "./reply-reader.worker";
import { checked, hasReplyShape } from "./replies";
import { decodePieces, packedBuffers, packReply } from "./reply-rows";

// The reply's bytes in pieces of at most `size` bytes, cut anywhere, as a piece may be.
const bytes = (v: string, size = 4) => {
  const all = new TextEncoder().encode(v);
  const pieces: ArrayBuffer[] = [];
  for (let at = 0; at < all.length || pieces.length === 0; at += size) pieces.push(all.slice(at, at + size).buffer as ArrayBuffer);
  return pieces;
};
const tick = () => new Promise((r) => setTimeout(r, 0));
const plan = { total_lines: 1, rows: [{ line: 0, spans: [{ text: "é日😀x", role: "plain" }] }] };

// A worker that reads as the real one does, once the test says it has started.
class FakeWorker implements ReaderWorker {
  onmessage: ((e: { data: ReadReply }) => void) | null = null;
  onerror: ((e: unknown) => void) | null = null;
  got: ReadRequest[] = [];
  terminated = false;
  postMessage(m: ReadRequest, transfer: Transferable[]) {
    expect(transfer).toEqual(m.pieces);
    this.got.push(m);
  }
  terminate() {
    this.terminated = true;
  }
  start() {
    this.onmessage?.({ data: { ready: true } });
  }
  answer() {
    for (const { seq, pieces, cmd } of this.got.splice(0)) {
      let data: ReadReply;
      try {
        const value: unknown = JSON.parse(decodePieces(pieces));
        const shaped = hasReplyShape(cmd, value);
        const packed = packReply(value);
        data = { seq, packed: structuredClone(packed, { transfer: packedBuffers(packed) }), shaped };
      } catch (e) {
        data = { seq, error: (e as Error).message };
      }
      this.onmessage?.({ data });
    }
  }
}

describe("the reader of large replies", () => {
  it("has the worker check a reply's shape, so that the page does not check it again", async () => {
    const w = new FakeWorker();
    const read = createReplyReader(() => w);
    const good = read(bytes(JSON.stringify(plan)), "rehighlight");
    const bad = read(bytes(JSON.stringify({ total_lines: "1", rows: [] })), "rehighlight");
    w.start();
    w.answer();
    const [g, b] = [await good, await bad];
    // Changed after it was read: a check would now refuse it, but it was checked as it came.
    (g as { total_lines: unknown }).total_lines = "changed";
    expect(checked("rehighlight", g)).toBe(g);
    // Checked for its own command only; a reply the worker found malformed is checked, and refused, here.
    expect(() => checked("core_info", g)).toThrow("malformed reply to core_info");
    expect(() => checked("rehighlight", b)).toThrow("malformed reply to rehighlight");
  });

  it("reads in its worker once started, what came before it waiting for that, and then ends it", async () => {
    const made: FakeWorker[] = [];
    const read = createReplyReader(() => made[made.push(new FakeWorker()) - 1]);
    const first = read(bytes(JSON.stringify(plan)));
    await tick();
    const w = made[0];
    expect(w.got).toEqual([]);
    w.start();
    const second = read(bytes("{cut"));
    expect(w.got).toHaveLength(2);
    w.answer();
    await expect(first).resolves.toEqual(plan);
    await expect(second).rejects.toMatch(/JSON/);
    // Its heap holds what the parse took: the next reply gets a new worker.
    expect(w.terminated).toBe(true);
    const third = read(bytes("[3]"));
    expect(made).toHaveLength(2);
    made[1].start();
    made[1].answer();
    await expect(third).resolves.toEqual([3]);
  });

  it("reads on the page's thread where the worker cannot start, and loses only what it held", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const cannot = createReplyReader(() => {
      throw new Error("no workers");
    });
    await expect(cannot(bytes("[1]"))).resolves.toEqual([1]);

    const w = new FakeWorker();
    const read = createReplyReader(() => w);
    const queued = read(bytes('{"a":1}'));
    w.onerror?.("script failed to load");
    await expect(queued).resolves.toEqual({ a: 1 });
    expect(w.terminated).toBe(true);
    await expect(read(bytes("2"))).resolves.toBe(2);

    const w2 = new FakeWorker();
    const read2 = createReplyReader(() => w2);
    const held = read2(bytes("3"));
    w2.start();
    expect(w2.got).toHaveLength(1);
    w2.onerror?.("out of memory");
    await expect(held).rejects.toMatch(/could not be read/);
    expect(warn).toHaveBeenCalledTimes(3);
    warn.mockRestore();
  });
});
