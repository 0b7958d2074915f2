// Drives the real desktop program through WebKitWebDriver under the current (Xvfb) display.
// Usage: node drive.mjs APP_BINARY WEB_DIST_DIR X11_POKE SHOT_PNG DRAG_SOURCE
// Prints one "PASS name" or "FAIL name: reason" line per check and "SUMMARY passed failed".
import { spawn, execFileSync } from "node:child_process";
import { readdirSync, readFileSync, existsSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";

const [app, dist, poke, shot, dragSource] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  return new Promise((resolve) => {
    const s = createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

let base = "";
async function wd(method, path, body) {
  const res = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json().catch(() => ({}));
  if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${JSON.stringify(json.value ?? json)}`);
  return json.value;
}

let sid = "";
// Runs an async script in the page; `done` is its last argument.
const run = (script, ...args) =>
  wd("POST", `/session/${sid}/execute/async`, {
    script: `const done = arguments[arguments.length - 1]; (async () => { ${script} })().catch((e) => done({ thrown: String(e) }));`,
    args,
  });

async function until(what, fn, ms = 10000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

function appRunning() {
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];
      const state = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]?.[0];
      if (cmd === app && state !== "Z") return true;
    } catch {}
  }
  return false;
}

function assertEq(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}

const files = readdirSync(dist, { recursive: true })
  .filter((f) => !existsSync(join(dist, f)) || !readdirSync(dist, { withFileTypes: true }).find((d) => d.name === f && d.isDirectory()))
  .map((f) => "/" + f.split("\\").join("/"))
  .filter((f) => /\.(html|js|css)$/.test(f));
const webviewModule = files.find((f) => /^\/assets\/webview-.*\.js$/.test(f));
const windowModule = files.find((f) => /^\/assets\/window-.*\.js$/.test(f));

const checks = [
  ["the page opens from the embedded assets", async () => {
    const url = await wd("GET", `/session/${sid}/url`);
    assertEq(url, "zelvora://localhost/index.html", "address");
    assertEq(await wd("GET", `/session/${sid}/title`), "Zelvora", "title");
    assertEq(await run("done(typeof window.__ZELVORA_SHELL__.invoke)"), "function", "detection global");
    assertEq(await run(`localStorage.setItem("zelvora-zoom", "1.2"); done(localStorage.getItem("zelvora-zoom"))`), "1.2", "web storage");
  }],
  ["the window opens at 1200 by 800", async () => {
    const r = await wd("GET", `/session/${sid}/window/rect`);
    assertEq([r.width, r.height], [1200, 800], "size");
    // It can be resized, but not below its minimum.
    await wd("POST", `/session/${sid}/window/rect`, { width: 500, height: 300 });
    await sleep(300);
    const small = await wd("GET", `/session/${sid}/window/rect`);
    assertEq([small.width, small.height], [720, 480], "smallest size");
    await wd("POST", `/session/${sid}/window/rect`, { width: 1200, height: 800 });
    await until("the size back", async () => (await wd("GET", `/session/${sid}/window/rect`)).width === 1200, 3000);
  }],
  ["the five assets are served with the policy header", async () => {
    assertEq(files.length, 5, "asset count");
    const got = await run(
      `const out = [];
       for (const p of arguments[0]) {
         const r = await fetch(p);
         out.push([p, r.status, r.headers.get("content-security-policy"), (await r.text()).length > 0]);
       }
       done(out);`,
      files,
    );
    for (const [p, status, csp, body] of got) {
      assertEq(status, 200, `${p} status`);
      assertEq(body, true, `${p} body`);
      if (!csp || !csp.startsWith("default-src 'self'; style-src 'self' 'unsafe-inline'")) {
        throw new Error(`${p}: policy header ${csp}`);
      }
    }
    const missing = await run(`const r = await fetch("/nothing.js"); done(r.status);`);
    assertEq(missing, 404, "unknown path");
  }],
  ["the page shows the sample document and asks core_info", async () => {
    const text = await until("the sample", () =>
      run(`const c = document.querySelector(".code"); done(c ? c.innerText : "");`),
    );
    for (const line of ['import { useMemo } from "react";', "export function total(files: File[]) {", "}"]) {
      if (!text.includes(line)) throw new Error(`sample lacks ${line}`);
    }
    const reply = await run(`window.__ZELVORA_SHELL__.invoke("core_info", {}).then((v) => done({ ok: v }), (e) => done({ err: e, type: typeof e }));`);
    if (reply.ok) {
      await until("the backend's copy", () => run(`done(document.querySelector(".app").dataset.source === "backend")`));
      assertEq(reply.ok.language, "TypeScript React", "core_info language");
    } else {
      // Until the backend answers it, the failure must arrive as plain text and leave the sample.
      assertEq(reply.type, "string", "rejection type");
      if (reply.err.startsWith("Error")) throw new Error(`rejection text ${reply.err}`);
    }
  }],
  ["the screenshot shows the sample document", async () => {
    const count = (colour) =>
      Number(execFileSync("convert", [shot, "-fuzz", "8%", "-fill", "black", "+opaque", colour, "-fill", "white",
        "-opaque", colour, "-format", "%[fx:mean*w*h]", "info:"]).toString());
    // Keyword, string, function and type colours of the sample's tokens; the first frames may still
    // be on their way to the screen.
    const colours = ["#c792ea", "#c3e88d", "#82aaff", "#ffcb6b"];
    await until("the painted sample", () => {
      execFileSync("import", ["-window", "root", shot]);
      const n = colours.map(count);
      return n.every((k) => k >= 15);
    }, 8000);
    const bg = execFileSync("convert", [shot, "-format", "%[hex:p{600,400}]", "info:"]).toString().trim();
    if (!bg.toLowerCase().startsWith("1b1f2a")) throw new Error(`background ${bg}`);
  }],
  ["calls outside the grant and unknown commands are refused", async () => {
    const r = await run(
      `const t = async (c, a) => { try { await window.__ZELVORA_SHELL__.invoke(c, a); return "resolved"; } catch (e) { return e; } };
       done([await t("plugin:window|set_title", { title: "x" }), await t("plugin:window|close", {}), await t("no_such_command", {}),
             await t("plugin:app|name", {})]);`,
    );
    assertEq(r, [
      "Command plugin:window|set_title not allowed by ACL",
      "Command plugin:window|close not allowed by ACL",
      "Command no_such_command not found",
      "resolved",
    ], "answers");
  }],
  ["a bad argument fails with the dispatcher's text", async () => {
    const r = await run(`try { await window.__ZELVORA_SHELL__.invoke("read_file", { path: 3 }); done("resolved"); } catch (e) { done(e); }`);
    if (typeof r !== "string" || !r.includes("read_file")) throw new Error(`answer ${JSON.stringify(r)}`);
  }],
  ["a lone surrogate in an argument does not break the call", async () => {
    const r = await run(`try { await window.__ZELVORA_SHELL__.invoke("no_such_command", { text: "a\\ud800b" }); } catch (e) { done(e); }`);
    assertEq(r, "Command no_such_command not found", "answer");
  }],
  ["a channel delivers every message in order, then its end", async () => {
    const r = await run(
      `const S = window.__ZELVORA_SHELL__;
       const got = [];
       let ended = false;
       const id = S.transformCallback((rec) => { if (rec.end) ended = rec.index; else got.push([rec.index, rec.message]); });
       await S.invoke("zelvora_test_channel", { count: 200, channel: "__CHANNEL__:" + id });
       const t0 = Date.now();
       while (ended === false && Date.now() - t0 < 5000) await new Promise((r) => setTimeout(r, 20));
       done({ got, ended });`,
    );
    assertEq(r.ended, 200, "end mark index");
    assertEq(r.got.length, 200, "message count");
    r.got.forEach(([i, m], k) => assertEq([i, m], [k, k], `message ${k}`));
  }],
  ["the page cannot navigate away from its origin", async () => {
    await run(`location.href = "file:///etc/hostname"; done(true);`).catch(() => {});
    await sleep(700);
    assertEq(await wd("GET", `/session/${sid}/url`), "zelvora://localhost/index.html", "address after navigating");
    assertEq(await run(`done(typeof window.__ZELVORA_SHELL__)`), "object", "bridge still there");
  }],
  ["the message box shows the two custom buttons and gives the pressed label", async () => {
    const ask = (key) =>
      run(
        `window.__ZELVORA_SHELL__.invoke("plugin:dialog|message", { message: "\\"a.txt\\" has unsaved changes. Close without saving?",
           title: "Unsaved changes", kind: "warning", okLabel: "Discard Changes", cancelLabel: "Cancel" }).then(
           (v) => { window.__answer = v; }, (e) => { window.__answer = "rejected: " + e; });
         done(true);`,
      ).then(async () => {
        await sleep(800);
        execFileSync(poke, ["key", key]);
        return until("the answer", () => run(`const a = window.__answer; window.__answer = undefined; done(a)`), 5000);
      });
    assertEq(await ask("Return"), "Discard Changes", "Return");
    assertEq(await ask("Escape"), "Cancel", "Escape");
  }],
  ["a file dropped onto the window reaches the page with its path", async () => {
    const file = join(process.env.HOME, "dropped file.py");
    writeFileSync(file, "print(1)\n");
    const ok = await run(
      `const m = await import(arguments[0]);
       window.__drops = [];
       await m.getCurrentWebview().onDragDropEvent((e) => window.__drops.push([e.payload.type, e.payload.paths ?? null]));
       done(true);`,
      webviewModule,
    );
    assertEq(ok, true, "listener registered");
    execFileSync(dragSource, [file, "600", "400"], { timeout: 20000 });
    const drops = await until("the drop", async () => {
      const d = await run(`done(window.__drops)`);
      return d.some(([t]) => t === "drop") && d;
    }, 8000);
    const types = drops.map(([t]) => t);
    assertEq(types[0], "enter", "first event");
    assertEq(drops.find(([t]) => t === "drop")[1], [file], "dropped paths");
    // The start page lists what was dropped; the window itself did not turn into a file view.
    const shown = await until("the start page's note", () => run(`const d = document.querySelector(".dropped"); done(d ? d.innerText : "")`));
    if (!shown.includes(file)) throw new Error(`note ${shown}`);
    assertEq(await wd("GET", `/session/${sid}/url`), "zelvora://localhost/index.html", "address after the drop");
  }],
  ["a close request with a listener waits until the page destroys the window", async () => {
    if (!windowModule) throw new Error("no window module");
    const ok = await run(
      `const m = await import(arguments[0]);
       window.__closes = 0;
       await m.getCurrentWindow().onCloseRequested((e) => { e.preventDefault(); window.__closes++; });
       done(true);`,
      windowModule,
    );
    assertEq(ok, true, "listener registered");
    execFileSync(poke, ["close", "Zelvora"]);
    await until("the close request", () => run(`done(window.__closes)`));
    await sleep(300);
    assertEq(await run(`done(window.__closes)`), 1, "close requests seen");
    assertEq(appRunning(), true, "program still running");
    await run(`const m = await import(arguments[0]); m.getCurrentWindow().destroy(); done(true);`, windowModule).catch(() => {});
    await until("the program to end", () => !appRunning(), 10000);
  }],
];

// Run in a fresh program after the first has ended.
const afterChecks = [
  ["the window still closes after the page's process died", async () => {
    const ok = await run(
      `const m = await import(arguments[0]);
       await m.getCurrentWindow().onCloseRequested((e) => e.preventDefault());
       done(true);`,
      windowModule,
    );
    assertEq(ok, true, "listener registered");
    const pids = webProcesses();
    if (!pids.length) throw new Error("no web process found");
    for (const pid of pids) process.kill(pid, "SIGKILL");
    await sleep(1000);
    assertEq(appRunning(), true, "program survives its page");
    execFileSync(poke, ["close", "Zelvora"]);
    await until("the program to end", () => !appRunning(), 10000);
  }],
];

function appPids() {
  const out = [];
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0] === app) out.push(pid);
    } catch {}
  }
  return out;
}

// The web processes the program started (its children).
function webProcesses() {
  const parents = new Set(appPids());
  const out = [];
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const [comm, rest] = [stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")), stat.slice(stat.lastIndexOf(")") + 2)];
      if (comm.startsWith("WebKitWebProces") && parents.has(rest.split(" ")[1])) out.push(Number(pid));
    } catch {}
  }
  return out;
}

async function session(list) {
  const created = await wd("POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: app, args: [] } } },
  });
  sid = created.sessionId;
  await until("the page", async () => (await wd("GET", `/session/${sid}/url`)).startsWith("zelvora://"));
  for (const [name, fn] of list) {
    try {
      await fn();
      console.log(`PASS ${name}`);
      passed++;
    } catch (e) {
      console.log(`FAIL ${name}: ${e.message}`);
      failed++;
    }
  }
  await fetch(`${base}/session/${sid}`, { method: "DELETE" }).catch(() => {});
}

const port = await freePort();
base = `http://127.0.0.1:${port}`;
const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
  env: { ...process.env, ZELVORA_AUTOMATION: "1" },
  stdio: ["ignore", "inherit", "inherit"],
});
let passed = 0, failed = 0;
try {
  await until("the driver", async () => (await fetch(base + "/status")).ok, 10000);
  await session(checks);
  await session(afterChecks);
} catch (e) {
  console.log(`FAIL desktop session: ${e.message}`);
  failed++;
} finally {
  driver.kill();
}
console.log(`SUMMARY ${passed} ${failed}`);
