import { describe, expect, it, vi } from "vitest";
import { answerTsRequest } from "./handle-request";
import { createTsClient, NoWorkers, type InPageService, type WarmPacing, type WorkerLike } from "./client";
import type { TsReply, TsRequest } from "./protocol";

/** A worker whose questions the test sees and answers when it says; unless held, the library's parse ends at once. */
class HeldWorker implements WorkerLike {
  asked: TsRequest[] = [];
  onmessage: WorkerLike["onmessage"] = null;
  onerror: WorkerLike["onerror"] = null;
  terminated = false;
  constructor(readonly holdWarmUp = false) {}
  postMessage(req: TsRequest) {
    if (req.op === "warm" && !this.holdWarmUp) this.onmessage?.({ data: { seq: req.seq, ok: true, value: false } });
    else this.asked.push(req);
  }
  terminate() {
    this.terminated = true;
  }
  /** Answers the oldest question with `answer`, or with the real service. */
  reply(answer?: (req: TsRequest) => TsReply) {
    const req = this.asked.shift()!;
    this.onmessage?.({ data: answer ? answer(req) : answerTsRequest(req) });
  }
  texts() {
    return this.asked.map((r) => r.text);
  }
}

/** The service on the page's thread, as calls it took. */
function fakeInPage() {
  const calls: string[] = [];
  const service: InPageService = {
    tsDiagnostics: (_id, text) => (calls.push(`check ${text}`), []),
    tsDiagnosticsYielding: (_id, text) => (calls.push(`stepped ${text}`), null),
    tsOrganizeImports: (_id, text) => (calls.push(`organize ${text}`), { text, applied: 0, syntaxErrorLine: null }),
    warmUpTsService: () => void calls.push("warm up"),
  };
  return { calls, load: () => Promise.resolve(service) };
}

const settled = () => new Promise((r) => setTimeout(r, 0));

const atOnce: WarmPacing = { idle: (fn) => fn(), quiet: () => true, checksWait: true };

/** A client over the worker, its library parse ended. */
async function started(w: WorkerLike, load = fakeInPage().load) {
  const c = createTsClient(() => w, load, atOnce);
  c.startTsService();
  await settled();
  return c;
}

describe("the service in a worker", () => {
  it("gives the worker's findings to the check that asked, once they are there", async () => {
    const w = new HeldWorker();
    const c = await started(w);
    const text = "let n: number = 1;\nn = 'x';\n";
    const done = vi.fn();
    expect(c.tsDiagnosticsYielding("typescript", text, done)).toBeNull();
    // Asked again before the answer: nothing more is sent.
    expect(c.tsDiagnosticsYielding("typescript", text, done)).toBeNull();
    expect(w.texts()).toEqual([text]);
    w.reply();
    await settled();
    expect(done).toHaveBeenCalledTimes(1);
    const found = [{ line: 1, start_col: 0, end_col: 1, severity: "error", message: "Type 'string' is not assignable to type 'number'." }];
    expect(c.tsDiagnosticsYielding("typescript", text, done)).toEqual(found);
    expect(w.asked).toEqual([]);
  }, 60_000);

  it("sends only the latest text asked for while a check runs, and tells only its asker", async () => {
    const w = new HeldWorker();
    const c = await started(w);
    const [a, b, latest] = [vi.fn(), vi.fn(), vi.fn()];
    const none = (req: TsRequest): TsReply => ({ seq: req.seq, ok: true, value: [] });
    c.tsDiagnosticsYielding("typescript", "a", a);
    c.tsDiagnosticsYielding("typescript", "ab", b);
    c.tsDiagnosticsYielding("typescript", "abc", latest);
    expect(w.texts()).toEqual(["a"]);
    w.reply(none);
    await settled();
    expect(w.texts()).toEqual(["abc"]);
    expect([a, b, latest].map((f) => f.mock.calls.length)).toEqual([0, 0, 0]);
    w.reply(none);
    await settled();
    expect([a, b, latest].map((f) => f.mock.calls.length)).toEqual([0, 0, 1]);
    expect(c.tsDiagnosticsYielding("typescript", "abc")).toEqual([]);
  });

  it("passes the fix of imports and the awaited check through, answering each question by its number", async () => {
    const w = new HeldWorker();
    const c = await started(w);
    const fixed = c.tsOrganizeImports("typescript", 'import { a } from "./a";\nexport {};\n');
    const found = c.tsDiagnostics("javascript", "let x = 1;\n");
    expect(w.asked.map((r) => [r.op, r.id])).toEqual([["organize", "typescript"], ["check", "javascript"]]);
    const [first, second] = w.asked.splice(0);
    w.onmessage!({ data: answerTsRequest(second) });
    w.onmessage!({ data: answerTsRequest(first) });
    expect(await fixed).toEqual({ text: "export {};\n", applied: 1, syntaxErrorLine: null });
    expect(await found).toEqual([]);
  }, 60_000);

  it("asks nothing for other languages or texts over the size limit", async () => {
    const w = new HeldWorker();
    const c = await started(w);
    expect(c.tsDiagnosticsYielding("python", "x")).toEqual([]);
    expect(c.tsDiagnosticsYielding("typescript", " ".repeat(2_000_001))).toEqual([]);
    expect(await c.tsDiagnostics(null, "x")).toEqual([]);
    expect(await c.tsOrganizeImports("json", "x")).toBeNull();
    expect(w.asked).toEqual([]);
  });

  it("holds the analysis's check until the library is parsed, each step taken when the page is quiet", async () => {
    const w = new HeldWorker(true);
    const idle: (() => void)[] = [];
    let quiet = false;
    const c = createTsClient(() => w, fakeInPage().load, { idle: (fn) => void idle.push(fn), quiet: () => quiet, checksWait: true });
    const done = vi.fn();
    expect(c.tsDiagnosticsYielding("typescript", "a", done)).toBeNull();
    idle.shift()!();
    expect(w.asked).toEqual([]);
    quiet = true;
    idle.shift()!();
    expect(w.asked.map((r) => r.op)).toEqual(["warm"]);
    // A step of the parse is answered: the next waits for its idle period.
    w.reply((r) => ({ seq: r.seq, ok: true, value: true }));
    await settled();
    expect([w.asked.length, idle.length]).toEqual([0, 1]);
    idle.shift()!();
    // The fix of imports does not wait.
    void c.tsOrganizeImports("typescript", "b");
    expect(w.asked.map((r) => r.op)).toEqual(["warm", "organize"]);
    w.reply((r) => ({ seq: r.seq, ok: true, value: false }));
    await settled();
    expect(w.asked.map((r) => [r.op, r.text])).toEqual([["organize", "b"], ["check", "a"]]);
    expect(idle).toEqual([]);
    expect(done).not.toHaveBeenCalled();
  });

  it("sends the check at once where the engine tells of waiting input, the parse going on meanwhile", () => {
    const w = new HeldWorker(true);
    const c = createTsClient(() => w, fakeInPage().load, { idle: (fn) => fn(), quiet: () => true, checksWait: false });
    expect(c.tsDiagnosticsYielding("typescript", "a")).toBeNull();
    expect(w.asked.map((r) => r.op)).toEqual(["warm", "check"]);
  });

  it("lets a failure of the compiler reach the caller", async () => {
    const w = new HeldWorker();
    const c = await started(w);
    const fail = (req: TsRequest): TsReply => ({ seq: req.seq, ok: false, error: "Debug Failure." });
    const done = vi.fn();
    c.tsDiagnosticsYielding("typescript", "x", done);
    w.reply(fail);
    await settled();
    expect(done).toHaveBeenCalledTimes(1);
    expect(() => c.tsDiagnosticsYielding("typescript", "x")).toThrow("Debug Failure.");
    const fixed = c.tsOrganizeImports("typescript", "x");
    w.reply(fail);
    await expect(fixed).rejects.toThrow("Debug Failure.");
  });
});

describe("the service on the page's thread where no worker runs it", () => {
  it("is used as before where workers cannot be made", async () => {
    const page = fakeInPage();
    const c = createTsClient(() => {
      throw new NoWorkers("none");
    }, page.load);
    c.startTsService();
    await settled();
    expect(page.calls).toEqual(["warm up"]);
    expect(c.tsDiagnosticsYielding("typescript", "a")).toBeNull();
    expect(await c.tsOrganizeImports("typescript", "b")).toEqual({ text: "b", applied: 0, syntaxErrorLine: null });
    expect(page.calls).toEqual(["warm up", "stepped a", "organize b"]);
  });

  it("takes over what a worker that failed to load left unanswered", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const page = fakeInPage();
    const w = new HeldWorker();
    const c = await started(w, page.load);
    const done = vi.fn();
    expect(c.tsDiagnosticsYielding("typescript", "a", done)).toBeNull();
    const fixed = c.tsOrganizeImports("typescript", "b");
    w.onerror!(new Event("error"));
    expect(await fixed).toEqual({ text: "b", applied: 0, syntaxErrorLine: null });
    await settled();
    expect(w.terminated).toBe(true);
    expect(done).toHaveBeenCalledTimes(1);
    expect(c.tsDiagnosticsYielding("typescript", "a")).toEqual([]);
    expect(c.tsDiagnosticsYielding("typescript", "ab")).toBeNull();
    expect(page.calls).toEqual(["warm up", "check a", "organize b", "stepped ab"]);
    expect(warn).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });
});
