// The WebKitGTK shell through WebKitWebDriver, which starts the program itself.
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { Driver, pageScript, scaled, sleep, until } from "./driver.mjs";

export async function freePort() {
  return new Promise((resolve) => {
    const s = createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// WebDriver's code points for the keys that have no character of their own.
const KEYS = {
  Backspace: "\uE003", Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Control: "\uE009", Alt: "\uE00A",
  Escape: "\uE00C", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010", Home: "\uE011", ArrowLeft: "\uE012",
  ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", Delete: "\uE017", Meta: "\uE03D",
};
const F_KEYS = Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xe031 + i)]));
const DOUBLE_CLICK_MS = 600;
const code = (key) => KEYS[key] ?? F_KEYS[key] ?? key;

export class backend extends Driver {
  isPage(p) {
    return p.cmdline[0].endsWith("WebKitWebProcess");
  }

  async wd(method, path, body) {
    const res = await fetch(this.base + path, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json().catch(() => ({}));
    if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${JSON.stringify(json.value ?? json)}`);
    return json.value;
  }

  session(path) {
    return `/session/${this.sid}${path}`;
  }

  async start(opts = {}) {
    const port = await freePort();
    this.base = `http://127.0.0.1:${port}`;
    // The driver's environment is the program's.
    this.driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
      env: this.programEnv(opts),
      stdio: ["ignore", "inherit", "inherit"],
    });
    await until("the driver", async () => (await fetch(this.base + "/status")).ok, 10000);
    const created = await this.wd("POST", "/session", {
      // The page's own dialogs are the shell's to show and the user's to answer.
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: this.app, args: [] }, unhandledPromptBehavior: "ignore" } },
    });
    this.sid = created.sessionId;
    // The protocol's own limit on a script (30 s) is short of what a busy machine can take; the
    // runner's limit on a check catches a hang.
    await this.wd("POST", this.session("/timeouts"), { script: scaled(600000) });
    await until("the page", async () => (await this.wd("GET", this.session("/url"))).startsWith("zelvora://"));
  }

  async stop() {
    if (!this.driver) return;
    await fetch(this.base + this.session(""), { method: "DELETE", signal: AbortSignal.timeout(scaled(10000)) }).catch(() => {});
    this.driver.kill();
    this.driver = undefined;
    // A program that outlives its driver would be taken for the next one.
    await until("the program to end", () => !this.running(), 10000).catch(() => this.kill());
  }

  kill() {
    super.kill();
    this.driver?.kill("SIGKILL");
  }

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      ${pageScript(fn)}(Array.from(arguments).slice(0, -1)).then(
        (v) => done({ ok: v === undefined ? null : v }), (e) => done({ thrown: String(e) }));`;
    const r = await this.wd("POST", this.session("/execute/async"), { script, args });
    if (r && "thrown" in r) throw new Error(`in the page: ${r.thrown}`);
    return r.ok;
  }

  actions(list) {
    return this.wd("POST", this.session("/actions"), { actions: list });
  }

  async press(key, mods = []) {
    const down = [...mods.map(code), code(key)];
    const steps = [...down.map((value) => ({ type: "keyDown", value })), ...down.reverse().map((value) => ({ type: "keyUp", value }))];
    await this.actions([{ type: "key", id: "keyboard", actions: steps }]);
  }

  pointer(steps) {
    return this.actions([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps }]);
  }

  // Two presses on one spot within the double-click time are a double click to WebKit (which selects
  // a word, or the line end of an empty line): a single press waits that time out.
  async pressApart(x, y) {
    const last = this.lastPress;
    if (last && Math.abs(last.x - x) <= 4 && Math.abs(last.y - y) <= 4) await sleep(last.time + DOUBLE_CLICK_MS - Date.now());
    this.lastPress = { x, y, time: Date.now() };
  }

  async click(x, y) {
    [x, y] = [Math.round(x), Math.round(y)];
    await this.pressApart(x, y);
    await this.pointer([
      { type: "pointerMove", x, y, origin: "viewport" },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
    ]);
  }

  async drag([x1, y1], [x2, y2]) {
    await this.pressApart(Math.round(x1), Math.round(y1));
    const moves = Array.from({ length: 5 }, (_, i) => ({
      type: "pointerMove", duration: 20, origin: "viewport",
      x: Math.round(x1 + ((x2 - x1) * (i + 1)) / 5), y: Math.round(y1 + ((y2 - y1) * (i + 1)) / 5),
    }));
    return this.pointer([
      { type: "pointerMove", x: Math.round(x1), y: Math.round(y1), origin: "viewport" },
      { type: "pointerDown", button: 0 },
      ...moves,
      { type: "pointerUp", button: 0 },
    ]);
  }

  windowRect() {
    return this.wd("GET", this.session("/window/rect"));
  }

  async setWindowSize(width, height) {
    await this.wd("POST", this.session("/window/rect"), { width, height });
    await sleep(300);
  }
}
