// A chat-completions provider of the checks' own on 127.0.0.1: records each request and answers with
// a script of streamed pieces. A script may hold its stream before a piece until the check opens the
// gate, so that a check waits on what the provider saw, never on a fixed time.
import { createServer } from "node:http";

// A piece's event; `finish` is the finish_reason it carries, when it is the last.
const event = (piece, finish) =>
  `data: ${JSON.stringify({ choices: [{ delta: { content: piece }, ...(finish ? { finish_reason: finish } : {}) }] })}\n\n`;

/** Resolves when the response can take more, or is gone. */
function drained(res) {
  return new Promise((resolve) => {
    const go = () => {
      res.off("drain", go).off("close", go);
      resolve();
    };
    res.on("drain", go).on("close", go);
  });
}

function gate() {
  let open;
  const opened = new Promise((r) => (open = r));
  return { opened, open };
}

export async function fakeProvider() {
  const requests = [];
  let script = { pieces: [] };
  let held = gate();
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", async () => {
      // ended: the whole answer went out (endedAt: when, by this clock); dropped: the client hung up
      // before that; closed: the connection is gone.
      const seen = { path: req.url, headers: req.headers, body: JSON.parse(body || "null"), ended: false, dropped: false, closed: false };
      requests.push(seen);
      res.on("close", () => Object.assign(seen, { dropped: !seen.ended, closed: true }));
      const ended = () => Object.assign(seen, { ended: true, endedAt: Date.now() });
      const s = script;
      if (s.status) {
        res.writeHead(s.status, { "Content-Type": "text/plain" });
        return res.end(s.body ?? "", ended);
      }
      if (s.whole !== undefined) {
        // A provider that ignores `stream`: one chat-completions body.
        res.writeHead(200, { "Content-Type": "application/json" });
        return res.end(JSON.stringify({ choices: [{ index: 0, message: { role: "assistant", content: s.whole } }] }), ended);
      }
      if (s.cut !== undefined) {
        // No chunked framing: the body ends where the connection does, so only what it holds tells
        // a cut answer from a whole one.
        const head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
        ended();
        return req.socket.end(head + s.pieces.map(event).join("") + s.cut);
      }
      res.writeHead(200, { "Content-Type": "text/event-stream" });
      for (let i = 0; i < s.pieces.length; i++) {
        if (i === s.holdAt) await held.opened;
        if (res.destroyed) return;
        const last = i === s.pieces.length - 1;
        // Past the socket's buffer the stream waits for the reader, as a real one does.
        if (!res.write(event(s.pieces[i], last ? s.finish : undefined))) await drained(res);
      }
      const done = s.done === false ? "" : "data: [DONE]\n\n";
      // The answer is whole, but the connection stays until the client hangs up.
      if (s.keepOpen) return done ? res.write(done, ended) : ended();
      res.end(done, ended);
    });
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  // The checks' run ends when its checks do, whatever this server still holds open.
  server.unref();
  return {
    url: `http://127.0.0.1:${server.address().port}/v1`,
    requests,
    /**
     * The answer to the following requests: pieces streamed in order (held before piece holdAt), a
     * status with its body, or `whole`, one unstreamed chat-completions body with that content. With
     * `cut` the pieces go out unframed, followed by the text of `cut` (part of an event), and the
     * connection closes. `finish` puts a finish_reason on the last piece's event, `done: false`
     * leaves out the "data: [DONE]" after it, and `keepOpen` keeps the connection open after the
     * answer, until the client hangs up.
     */
    answer(next) {
      script = next;
      held = gate();
    },
    /** Lets a held stream go on, now or as soon as it reaches its hold. */
    release() {
      held.open();
    },
    close: () => new Promise((r) => server.close(r)),
  };
}
