// @vitest-environment jsdom
// The page's shell module over the real injected bridge, with the web view's message port recorded.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { Channel, errorText, inDesktopShell, invoke, listen, message, type CommandName } from "./shell";
import { getCurrentWindow } from "./window";

interface Posted {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

let posted: Posted[] = [];
// What the web view was handed for each message: one text, or the pieces of a long one.
let pieces: string[][] = [];
let postFails: string | null = null;
const S = () => window.__ZELVORA_SHELL__ as unknown as {
  __settle(id: number, ok: boolean, payload: string): void;
  __settleFrom(id: number, ok: boolean, addresses: string[]): void;
  __callback(id: number, payload: string): void;
  readLargeRepliesWith(read: (pieces: ArrayBuffer[], cmd: string) => Promise<unknown>): void;
};
const last = () => posted[posted.length - 1];
const tick = () => new Promise((r) => setTimeout(r, 0));

beforeAll(() => {
  expect(inDesktopShell()).toBe(false);
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      zelvora: {
        postMessage(text: string) {
          if (postFails) throw new Error(postFails);
          // As the shell joins them: "<" the first piece, "+" the next, ">" the last.
          if (text[0] !== "+" && text[0] !== ">") pieces.push([]);
          pieces[pieces.length - 1].push(text);
          if (text[0] === "<" || text[0] === "+") return;
          const whole = text[0] === ">" ? pieces[pieces.length - 1].map((p) => p.slice(1)).join("") : text;
          posted.push(JSON.parse(whole));
        },
      },
    },
  };
  const bridge = readFileSync(join(__dirname, "../../zelvora-desktop/app/shell/bridge.js"), "utf8");
  new Function(bridge)();
});

beforeEach(() => {
  posted = [];
  pieces = [];
  postFails = null;
});

describe("command calls", () => {
  it("posts one envelope per call and resolves with the reply", async () => {
    expect(inDesktopShell()).toBe(true);
    const p = invoke("read_file", { path: "/a.txt" });
    expect(last()).toEqual({ id: last().id, cmd: "read_file", args: { path: "/a.txt" } });
    S().__settle(last().id, true, '{"text":"hi"}');
    await expect(p).resolves.toEqual({ text: "hi" });
  });

  it("rejects with the plain error text", async () => {
    const cases: [() => void, string][] = [
      [() => S().__settle(last().id, false, "Command nope not found"), "Command nope not found"],
      [() => S().__settle(last().id, true, "{not json"), "malformed reply"],
    ];
    for (const [settle, text] of cases) {
      const p = invoke("nope" as CommandName);
      settle();
      const err: string = await p.then(() => "resolved", (e) => e);
      expect(typeof err).toBe("string");
      expect(err).toContain(text);
      expect(err.startsWith("Error")).toBe(false);
    }
    postFails = "port closed";
    await expect(invoke("core_info")).rejects.toBe("port closed");
  });

  it("sends well-formed strings: a lone surrogate becomes U+FFFD", () => {
    invoke("write_file", { path: "a", text: "x\ud800y\udc00z\ud83d\ude00", eol: "LF" });
    expect(last().args.text).toBe("x\ufffdy\ufffdz\ud83d\ude00");
  });

  it("posts a long call in pieces that join to its envelope, a surrogate pair never split", () => {
    const piece = 128 * 1024;
    // One path or the other puts a piece's end between the halves of a pair.
    for (const path of ["a", "ab"]) {
      const text = "\ud83d\ude00".repeat(piece) + "x";
      invoke("write_file", { path, text, eol: "LF" });
      expect(last().args).toEqual({ path, text, eol: "LF" });
      const sent = pieces[pieces.length - 1];
      expect(sent.length).toBe(3);
      expect(sent.map((p) => p[0]).join("")).toBe("<+>");
      for (const p of sent) {
        expect(p.length - 1).toBeLessThanOrEqual(piece);
        expect(/^.[\udc00-\udfff]|[\ud800-\udbff]$/.test(p)).toBe(false);
      }
    }
    invoke("core_info");
    expect(pieces[pieces.length - 1]).toEqual([JSON.stringify({ id: last().id, cmd: "core_info", args: {} })]);
  });

  it("a settle for an unknown call changes nothing", () => {
    expect(() => S().__settle(987654, true, "null")).not.toThrow();
  });

  it("turns anything thrown into text", () => {
    expect(errorText("x")).toBe("x");
    expect(errorText(new Error("boom"))).toBe("boom");
    expect(errorText(42)).toBe("42");
  });
});

// The page's side of a request for a held reply, finished by the test.
class HeldRequest {
  static made: HeldRequest[] = [];
  address = "";
  status = 0;
  responseText = "";
  responseType = "";
  response: unknown = null;
  onloadend: (() => void) | null = null;
  constructor() {
    HeldRequest.made.push(this);
  }
  open(method: string, address: string) {
    expect(method).toBe("GET");
    this.address = address;
  }
  send() {}
  finish(status: number, body: string) {
    this.status = status;
    if (this.responseType === "arraybuffer") this.response = new TextEncoder().encode(body).buffer;
    else this.responseText = body;
    this.onloadend?.();
  }
}

describe("held replies", () => {
  const realRequest = globalThis.XMLHttpRequest;
  beforeEach(() => {
    HeldRequest.made = [];
    (globalThis as { XMLHttpRequest: unknown }).XMLHttpRequest = HeldRequest;
  });
  afterEach(() => {
    globalThis.XMLHttpRequest = realRequest;
  });

  it("are read from their address, and what the shell delivers after one waits for it", async () => {
    const seen: string[] = [];
    const record = (what: string) => (v: unknown) => void seen.push(`${what} ${JSON.stringify(v)}`);
    const first = invoke("read_file").then(record("first"));
    const firstId = last().id;
    const second = invoke("read_file").then(record("second"));
    const secondId = last().id;
    const third = invoke("core_info").then(record("third"));
    const thirdId = last().id;
    const ch = new Channel<string>(record("message"));
    S().__settleFrom(firstId, true, ["/__reply/1"]);
    S().__settleFrom(secondId, true, ["/__reply/2"]);
    S().__settle(thirdId, true, '"small"');
    S().__callback(ch.id, JSON.stringify({ index: 0, message: "m" }));
    expect(HeldRequest.made.map((r) => r.address)).toEqual(["/__reply/1", "/__reply/2"]);
    // The second is read first: nothing may overtake the first.
    HeldRequest.made[1].finish(200, '{"n":2}');
    await tick();
    expect(seen).toEqual([]);
    HeldRequest.made[0].finish(200, '{"n":1}');
    await Promise.all([first, second, third]);
    expect(seen).toEqual(['message "m"', 'first {"n":1}', 'second {"n":2}', 'third "small"']);
    // With nothing waiting, a settle goes through at once again.
    const after = invoke("core_info");
    S().__settle(last().id, true, "7");
    await expect(after).resolves.toBe(7);
  });

  it("reject with the error text, or when the reply cannot be read", async () => {
    const cases: [boolean, number, string, string][] = [
      [false, 200, "a long error text", "a long error text"],
      [true, 404, "not found", "the reply could not be read"],
      [true, 200, "{cut sho", "malformed reply"],
    ];
    for (const [ok, status, body, text] of cases) {
      const p = invoke("read_file");
      S().__settleFrom(last().id, ok, ["/__reply/9"]);
      HeldRequest.made[HeldRequest.made.length - 1].finish(status, body);
      const err: string = await p.then(() => "resolved", (e) => e);
      expect(err).toContain(text);
    }
  });

  it("in pieces are read one after another and joined, every piece read even after one is lost", async () => {
    const cases: [number[], unknown][] = [
      [[200, 200, 200], { resolved: { text: "abc" } }],
      [[200, 404, 200], { rejected: "the reply could not be read" }],
    ];
    for (const [statuses, outcome] of cases) {
      const p = invoke("read_file");
      const from = HeldRequest.made.length;
      S().__settleFrom(last().id, true, ["/__reply/1", "/__reply/2", "/__reply/3"]);
      const bodies = ['{"text":', '"ab', 'c"}'];
      for (let k = 0; k < 3; k++) {
        // The next piece is asked for only once this one has arrived.
        expect(HeldRequest.made.length - from).toBe(k + 1);
        HeldRequest.made[from + k].finish(statuses[k], bodies[k]);
      }
      expect(HeldRequest.made.slice(from).map((r) => r.address)).toEqual(["/__reply/1", "/__reply/2", "/__reply/3"]);
      expect(await p.then((v) => ({ resolved: v }), (e) => ({ rejected: e }))).toEqual(outcome);
    }
  });
  it("with a reader set, are handed to it as bytes, an error's text still read as text", async () => {
    const read: string[] = [];
    let release: () => void = () => {};
    const reader = (pieces: ArrayBuffer[], cmd: string) => {
      const body = pieces.map((p) => new TextDecoder().decode(p)).join("");
      read.push(`${cmd} ${body}`);
      if (body === "slow") return new Promise<unknown>((r) => (release = () => r("read slowly")));
      return body.startsWith("{") ? Promise.resolve({ read: JSON.parse(body) }) : Promise.reject(new Error("not JSON"));
    };
    S().readLargeRepliesWith(reader);
    try {
      const seen: string[] = [];
      const slow = invoke("read_file").then((v) => void seen.push(`slow ${v}`));
      S().__settleFrom(last().id, true, ["/__reply/1"]);
      const small = invoke("core_info").then((v) => void seen.push(`small ${v}`));
      S().__settle(last().id, true, '"s"');
      HeldRequest.made[0].finish(200, "slow");
      await tick();
      expect(seen).toEqual([]);
      release();
      await Promise.all([slow, small]);
      expect(seen).toEqual(["slow read slowly", "small s"]);

      const cases: [boolean, number, string, unknown][] = [
        [true, 200, '{"n":1}', { resolved: { read: { n: 1 } } }],
        [true, 200, "cut", { rejected: "malformed reply: not JSON" }],
        [false, 200, "a long error text", { rejected: "a long error text" }],
        [true, 404, "not found", { rejected: "the reply could not be read" }],
      ];
      for (const [ok, status, body, outcome] of cases) {
        const p = invoke("read_file");
        S().__settleFrom(last().id, ok, ["/__reply/9"]);
        const request = HeldRequest.made[HeldRequest.made.length - 1];
        expect(request.responseType).toBe(ok ? "arraybuffer" : "");
        request.finish(status, body);
        expect(await p.then((v) => ({ resolved: v }), (e) => ({ rejected: e }))).toEqual(outcome);
      }
      expect(read).toEqual(["read_file slow", 'read_file {"n":1}', "read_file cut"]);
    } finally {
      S().readLargeRepliesWith(null as unknown as (p: ArrayBuffer[]) => Promise<unknown>);
    }
  });
});

describe("channels", () => {
  it("passes messages in index order and stops after the end mark", () => {
    const got: unknown[] = [];
    const ch = new Channel<string>((m) => got.push(m));
    const send = (rec: object) => S().__callback(ch.id, JSON.stringify(rec));
    send({ index: 2, message: "c" });
    send({ index: 0, message: "a" });
    expect(got).toEqual(["a"]);
    send({ index: 3, end: true });
    send({ index: 1, message: "b" });
    expect(got).toEqual(["a", "b", "c"]);
    send({ index: 4, message: "late" });
    expect(got).toEqual(["a", "b", "c"]);
    expect(JSON.stringify({ onEvent: ch })).toBe(`{"onEvent":"__CHANNEL__:${ch.id}"}`);
  });

  it("a failing handler does not stop later messages", () => {
    const got: number[] = [];
    const ch = new Channel<number>((m) => {
      got.push(m);
      if (m === 0) throw new Error("handler bug");
    });
    S().__callback(ch.id, JSON.stringify({ index: 0, message: 0 }));
    S().__callback(ch.id, JSON.stringify({ index: 1, message: 1 }));
    expect(got).toEqual([0, 1]);
  });
});

describe("events and the window", () => {
  async function registered(p: Promise<() => void>, eventId: number) {
    await tick();
    const call = last();
    S().__settle(call.id, true, String(eventId));
    return { unlisten: await p, handler: call.args.handler as number, call };
  }

  it("listen registers a callback; unlisten removes it on both sides", async () => {
    const seen: unknown[] = [];
    const { unlisten, handler, call } = await registered(listen("my-event", (e) => seen.push(e.payload)), 11);
    expect(call.cmd).toBe("plugin:event|listen");
    S().__callback(handler, JSON.stringify({ event: "my-event", id: 11, payload: { n: 1 } }));
    unlisten();
    expect(last()).toMatchObject({ cmd: "plugin:event|unlisten", args: { event: "my-event", eventId: 11 } });
    S().__callback(handler, JSON.stringify({ event: "my-event", id: 11, payload: { n: 2 } }));
    expect(seen).toEqual([{ n: 1 }]);
  });

  it("a close request destroys the window unless the handler prevented it", async () => {
    const cases: [string, (e: { preventDefault(): void }) => void | Promise<void>, boolean][] = [
      ["prevented", (e) => e.preventDefault(), false],
      ["prevented after waiting", async (e) => { await tick(); e.preventDefault(); }, false],
      ["allowed", () => {}, true],
      ["handler throws", () => { throw new Error("bug"); }, true],
    ];
    for (const [name, handler, destroys] of cases) {
      const { handler: cb } = await registered(getCurrentWindow().onCloseRequested(handler), 1);
      posted = [];
      S().__callback(cb, JSON.stringify({ event: "zelvora://close-requested", id: 1, payload: null }));
      await tick();
      await tick();
      const destroy = posted.filter((p) => p.cmd === "plugin:window|destroy");
      expect(destroy.length, name).toBe(destroys ? 1 : 0);
    }
  });

  it("the message box passes its labels", () => {
    message("Close?", { title: "Unsaved changes", kind: "warning", okLabel: "Discard Changes", cancelLabel: "Cancel" });
    expect(last()).toMatchObject({
      cmd: "plugin:dialog|message",
      args: { message: "Close?", title: "Unsaved changes", kind: "warning", okLabel: "Discard Changes", cancelLabel: "Cancel" },
    });
  });
});
