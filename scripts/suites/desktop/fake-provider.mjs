// A chat-completions provider of the checks' own on 127.0.0.1: records each request and answers with
// a script of streamed pieces, holding the stream where the script says until the check releases it.
import { createServer } from "node:http";

const event = (piece) => `data: ${JSON.stringify({ choices: [{ delta: { content: piece } }] })}\n\n`;

export async function fakeProvider() {
  const requests = [];
  let script = { pieces: [] };
  let release = null;
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", async () => {
      requests.push({ path: req.url, headers: req.headers, body: JSON.parse(body || "null") });
      const s = script;
      if (s.status) {
        res.writeHead(s.status, { "Content-Type": "text/plain" });
        return res.end(s.body ?? "");
      }
      res.writeHead(200, { "Content-Type": "text/event-stream" });
      for (let i = 0; i < s.pieces.length; i++) {
        if (i === s.holdAt) await new Promise((r) => (release = r));
        res.write(event(s.pieces[i]));
      }
      res.end("data: [DONE]\n\n");
    });
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  // The checks' run ends when its checks do, whatever this server still holds open.
  server.unref();
  return {
    url: `http://127.0.0.1:${server.address().port}/v1`,
    requests,
    /** The answer to the following requests: pieces streamed in order (held before piece holdAt), or a status. */
    answer(next) {
      script = next;
    },
    release() {
      release?.();
      release = null;
    },
    close: () => new Promise((r) => server.close(r)),
  };
}
