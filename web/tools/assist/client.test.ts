// @vitest-environment jsdom
// The client over the real injected bridge: the assist call's arguments, event routing, cancels,
// and one panel's lane shutting out the events of its earlier request.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { Answer } from "./answer";
import {
  apiAssist,
  apiAssistCancel,
  AssistLane,
  assistKeyBackend,
  CUT_OFF,
  FrameBudget,
  oncePerFrame,
  PIECE_LIMIT,
  type AssistHandlers,
  type FrameHandlers,
} from "./client";
import { defaultAssistConfig } from "./config";

interface Posted {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

let posted: Posted[] = [];
const S = () =>
  window.__ZELVORA_SHELL__ as unknown as {
    __settle(id: number, ok: boolean, payload: string): void;
    __callback(id: number, payload: string): void;
  };
const calls = (cmd: string) => posted.filter((p) => p.cmd === cmd);
const tick = () => new Promise((r) => setTimeout(r, 0));

/** Sends the events on a posted assist call's channel, in order from `from`. */
function events(call: Posted, list: object[], from = 0) {
  const channel = Number(String(call.args.onEvent).replace("__CHANNEL__:", ""));
  list.forEach((message, i) => S().__callback(channel, JSON.stringify({ index: from + i, message })));
}

function recorder() {
  const log: string[] = [];
  const handlers: AssistHandlers & FrameHandlers = {
    onDelta: (t) => log.push(`delta ${t}`),
    onDeltas: (pieces) => log.push(`delta ${pieces.join("")}`),
    onDone: (t) => log.push(`done ${t}`),
    onError: (m) => log.push(`error ${m}`),
  };
  return { log, handlers };
}

const request = { kind: "explain" as const, language: "TypeScript", code: " a ", config: { ...defaultAssistConfig } };

beforeAll(() => {
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: { zelvora: { postMessage: (text: string) => posted.push(JSON.parse(text)) } },
  };
  new Function(readFileSync(join(__dirname, "../../../zelvora-desktop/app/shell/bridge.js"), "utf8"))();
});

beforeEach(() => {
  posted = [];
});

describe("apiAssist", () => {
  it("numbers requests from 1; no cancel goes out before the first", () => {
    apiAssistCancel();
    expect(posted).toEqual([]);
    const r = recorder();
    expect(apiAssist(request, r.handlers).id).toBe(1);
    expect(apiAssist(request, r.handlers).id).toBe(2);
    apiAssistCancel();
    expect(calls("assist_cancel").map((c) => c.args)).toEqual([{ id: 2 }]);
  });

  it("sends the code unchanged, absent context and instruction as empty strings, and the key", () => {
    const config = { ...defaultAssistConfig, api_key: "sk-1" };
    apiAssist({ ...request, config }, recorder().handlers);
    const { args } = calls("assist")[0];
    expect(args).toMatchObject({ kind: "explain", language: "TypeScript", code: " a ", context: "", instruction: "", config });
    expect(String(args.onEvent)).toMatch(/^__CHANNEL__:\d+$/);
  });

  it("routes each request's events to its own handlers only", async () => {
    const a = recorder();
    const b = recorder();
    apiAssist(request, a.handlers);
    apiAssist(request, b.handlers);
    const [ca, cb] = calls("assist");
    events(cb, [{ type: "delta", text: "B" }]);
    events(ca, [{ type: "delta", text: "A1" }, { type: "delta", text: "A2" }, { type: "done", text: "A1A2" }]);
    events(cb, [{ type: "error", message: "cannot reach the model backend: refused" }], 1);
    S().__settle(ca.id, true, "null");
    await tick();
    expect(a.log).toEqual(["delta A1", "delta A2", "done A1A2"]);
    expect(b.log).toEqual(["delta B", "error cannot reach the model backend: refused"]);
  });

  it("takes a long answer's end that carries its length as the deltas joined, when they add up to it", () => {
    const whole = recorder();
    const short = recorder();
    apiAssist(request, whole.handlers);
    apiAssist(request, short.handlers);
    const [cw, cs] = calls("assist");
    events(cw, [{ type: "delta", text: "a😀" }, { type: "delta", text: "b" }, { type: "done", length: 4 }]);
    events(cs, [{ type: "delta", text: "a😀" }, { type: "done", length: 4 }]);
    expect(whole.log).toEqual(["delta a😀", "delta b", "done a😀b"]);
    expect(short.log).toEqual(["delta a😀", `error ${CUT_OFF}`]);
  });

  it("cuts a long delta into pieces, and a long answer's end is the very pieces handed on", () => {
    const pieces: string[] = [];
    let answer = Answer.of();
    apiAssist(request, { onDelta: (p) => pieces.push(p), onDone: (a) => (answer = a), onError: () => {} });
    const text = "x".repeat(2 * PIECE_LIMIT + 5);
    events(calls("assist")[0], [{ type: "delta", text }, { type: "done", length: text.length }]);
    expect(pieces.map((p) => p.length)).toEqual([PIECE_LIMIT, PIECE_LIMIT, 5]);
    expect(answer.toString()).toBe(text);
    // So a panel that kept them knows the answer without reading it again.
    expect(Answer.from(pieces).equals(answer)).toBe(true);
    expect([answer.count, Answer.from(pieces).extends(answer)]).toEqual([3, true]);
  });

  it("takes a call that ends without its answer or an error for a cut one, unless it was cancelled", async () => {
    const cut = recorder();
    const stopped = recorder();
    apiAssist(request, cut.handlers);
    const stoppedId = apiAssist(request, stopped.handlers).id;
    const [cc, cs] = calls("assist");
    events(cc, [{ type: "delta", text: "Half an ans" }]);
    events(cs, [{ type: "delta", text: "Half" }]);
    apiAssistCancel(stoppedId);
    S().__settle(cc.id, true, "null");
    S().__settle(cs.id, true, "null");
    await tick();
    expect(cut.log).toEqual(["delta Half an ans", `error ${CUT_OFF}`]);
    expect(stopped.log).toEqual(["delta Half"]);
  });

  it("turns a refused call and a malformed event into onError", async () => {
    const r = recorder();
    apiAssist(request, r.handlers);
    const c = calls("assist")[0];
    events(c, [{ type: "delta", text: 5 }]);
    S().__settle(c.id, false, "invalid args `config` for command `assist`: missing field `model`");
    await tick();
    expect(r.log).toEqual(["error unexpected assistant event", "error invalid args `config` for command `assist`: missing field `model`"]);
  });
});

describe("oncePerFrame", () => {
  function framed(frameText?: number) {
    const r = recorder();
    const frames: (() => void)[] = [];
    const h = oncePerFrame(r.handlers, (f) => frames.push(f), frameText);
    const frame = () => {
      const f = frames.shift();
      f?.();
      return r.log.splice(0);
    };
    return { h, frames, frame };
  }

  it("hands the pieces of one frame over together, and the end after what is held", () => {
    const { h, frames, frame } = framed();
    h.onDelta("a");
    h.onDelta("b");
    expect(frames.length).toBe(1);
    expect(frame()).toEqual(["delta ab"]);
    h.onDelta("c");
    h.onDone(Answer.of("abc"));
    h.onDelta("late");
    h.onError("gone");
    expect(frames.length).toBe(1);
    expect(frame()).toEqual(["delta c", "done abc"]);
    expect(frame()).toEqual(["delta late", "error gone"]);
    expect(frames.length).toBe(0);
  });

  it("hands over at most a frame's text at a time, a longer piece whole, and the end after the last", () => {
    const { h, frame } = framed(4);
    for (const p of ["ab", "cd", "e", "fghij", "k"]) h.onDelta(p);
    h.onDone(Answer.of("abcdefghijk"));
    expect([frame(), frame(), frame(), frame()]).toEqual([["delta abcd"], ["delta e"], ["delta fghij"], ["delta k", "done abcdefghijk"]]);
    expect(frame()).toEqual([]);
  });
});

describe("FrameBudget", () => {
  it.each([
    ["before any frame, the first budget", [], 10_000],
    ["40 ms for 100,000 characters: as many again", [[100_000, 40]], 100_000],
    ["a slow draw: less", [[100_000, 400]], 10_000],
    ["the mean of the last costs", [[100_000, 40], [100_000, 120]], 50_000],
    ["never under the least", [[10_000, 10_000]], 1_000],
    ["never over the most", [[1_000_000, 0]], 1_000_000],
    ["a few characters tell nothing", [[100, 400]], 10_000],
  ] as [string, [number, number][], number][])("%s", (_, frames, chars) => {
    const b = new FrameBudget(40, 10_000, 1_000, 1_000_000);
    for (const [n, ms] of frames) b.spent(n, ms);
    expect(b.chars()).toBe(chars);
  });

  it("a panel that draws slowly is handed less a frame, one that draws fast more", () => {
    let clock = 0;
    let cost = 0.01;
    const spy = vi.spyOn(performance, "now").mockImplementation(() => clock);
    try {
      const sizes: number[] = [];
      const frames: (() => void)[] = [];
      const h = oncePerFrame(
        {
          onDeltas: (pieces) => {
            const n = pieces.join("").length;
            sizes.push(n);
            clock += n * cost;
          },
          onDone: () => {},
          onError: () => {},
        },
        (f) => frames.push(f),
        new FrameBudget(40, 10_000, 1_000, 1_000_000),
      );
      for (let i = 0; i < 200; i++) h.onDelta("x".repeat(1000));
      for (let i = 0; i < 3; i++) frames.shift()!();
      cost = 0.001;
      for (let i = 0; i < 3; i++) frames.shift()!();
      // 10,000 characters cost 100 ms, so 4,000 make 40 ms; then a tenth of the cost: more each frame.
      expect(sizes).toEqual([10_000, 4_000, 4_000, 4_000, 7_000, 12_000]);
    } finally {
      spy.mockRestore();
    }
  });
});

describe("AssistLane", () => {
  it("a new request stops the running one and shuts its events out; Stop keeps a later done", async () => {
    const lane = new AssistLane();
    const first = recorder();
    const second = recorder();
    const id1 = lane.start(request, first.handlers);
    const id2 = lane.start(request, second.handlers);
    expect(calls("assist_cancel").map((c) => c.args.id)).toEqual([id1]);
    const [c1, c2] = calls("assist");
    events(c1, [{ type: "delta", text: "stale" }, { type: "done", text: "stale" }]);
    events(c2, [{ type: "delta", text: "x" }]);
    lane.stop();
    events(c2, [{ type: "done", text: "xy" }], 1);
    await vi.waitFor(() => expect(second.log).toEqual(["delta x", "done xy"]));
    expect(first.log).toEqual([]);
    expect(calls("assist_cancel").map((c) => c.args.id)).toEqual([id1, id2]);
  });

  it("stops only its own request, and sends no cancel once its request has ended", async () => {
    const explain = new AssistLane();
    const edit = new AssistLane();
    const idE = explain.start(request, recorder().handlers);
    edit.start(request, recorder().handlers);
    explain.stop();
    expect(calls("assist_cancel").map((c) => c.args.id)).toEqual([idE]);
    S().__settle(calls("assist")[1].id, true, "null");
    await tick();
    edit.stop();
    edit.reset();
    expect(calls("assist_cancel")).toHaveLength(1);
  });
});

describe("the key commands", () => {
  it("load gives the stored key or null; save sends the key", async () => {
    const loads = [assistKeyBackend.load(), assistKeyBackend.load()];
    const [l1, l2] = calls("assist_key_load");
    S().__settle(l1.id, true, '"sk-1"');
    S().__settle(l2.id, true, "null");
    expect(await Promise.all(loads)).toEqual(["sk-1", null]);
    const saved = assistKeyBackend.save("");
    expect(calls("assist_key_save")[0].args).toEqual({ key: "" });
    S().__settle(calls("assist_key_save")[0].id, false, "cannot write the credential store: no bus");
    await expect(saved).rejects.toBe("cannot write the credential store: no bus");
  });
});
