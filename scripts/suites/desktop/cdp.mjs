// The Qt WebEngine shell through the DevTools protocol, which the program opens on 127.0.0.1 only
// under automation. The window itself (its rectangle, its size) is reached on the X display.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { join } from "node:path";
import { Driver, pageScript, scaled, sleep, until, withLimit } from "./driver.mjs";
import { freePort } from "./webdriver.mjs";

const CDP = createRequire(join(import.meta.dirname, "../../../web/package.json"))("chrome-remote-interface");

// key: [windows key code, code, text]
const NAMED = {
  Enter: [13, "Enter", "\r"], Tab: [9, "Tab", "\t"], " ": [32, "Space", " "], Backspace: [8, "Backspace"],
  Escape: [27, "Escape"], Delete: [46, "Delete"], Insert: [45, "Insert"], PageUp: [33, "PageUp"],
  PageDown: [34, "PageDown"], End: [35, "End"], Home: [36, "Home"], ArrowLeft: [37, "ArrowLeft"],
  ArrowUp: [38, "ArrowUp"], ArrowRight: [39, "ArrowRight"], ArrowDown: [40, "ArrowDown"],
  Shift: [16, "ShiftLeft"], Control: [17, "ControlLeft"], Alt: [18, "AltLeft"], Meta: [91, "MetaLeft"],
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, [112 + i, `F${i + 1}`]])),
};
// Punctuation by its key, plain and shifted: [windows key code, code].
const PUNCT = [
  [";:", 186, "Semicolon"], ["=+", 187, "Equal"], [",<", 188, "Comma"], ["-_", 189, "Minus"], [".>", 190, "Period"],
  ["/?", 191, "Slash"], ["`~", 192, "Backquote"], ["[{", 219, "BracketLeft"], ["\\|", 220, "Backslash"],
  ["]}", 221, "BracketRight"], ["'\"", 222, "Quote"],
];
const SHIFTED_DIGITS = ")!@#$%^&*(";
const MOD_BITS = { Alt: 1, Control: 2, Meta: 4, Shift: 8 };

function describe(key) {
  if (NAMED[key]) {
    const [keyCode, code, text] = NAMED[key];
    return { keyCode, code, text };
  }
  if ([...key].length !== 1) throw new Error(`no such key: ${key}`);
  const up = key.toUpperCase();
  if (/^[A-Z]$/.test(up)) return { keyCode: up.charCodeAt(0), code: `Key${up}`, text: key };
  if (/^[0-9]$/.test(key)) return { keyCode: key.charCodeAt(0), code: `Digit${key}`, text: key };
  const d = SHIFTED_DIGITS.indexOf(key);
  if (d >= 0) return { keyCode: 48 + d, code: `Digit${d}`, text: key };
  const p = PUNCT.find(([chars]) => chars.includes(key));
  return p ? { keyCode: p[1], code: p[2], text: key } : { keyCode: 0, code: "", text: key };
}

export class backend extends Driver {
  // A page process is forked from the engine's zygote: it shows the zygote's command line until it
  // names itself a renderer (then as one text).
  isPage(p, byPid) {
    const line = (q) => (q ? q.cmdline.join(" ") : "");
    const zygote = (q) => /QtWebEngineProcess .*--type=zygote/.test(line(q));
    return /QtWebEngineProcess .*--type=renderer/.test(line(p)) || (zygote(p) && zygote(byPid.get(p.ppid)));
  }

  appPids() {
    return this.proc && this.proc.exitCode === null && this.proc.signalCode === null ? [this.proc.pid] : [];
  }

  async start(opts = {}) {
    this.gone = undefined;
    const port = await freePort();
    this.proc = spawn(this.app, [], {
      env: { ...this.programEnv(opts), ZELVORA_DEVTOOLS_PORT: String(port) },
      stdio: ["ignore", "inherit", "inherit"],
    });
    this.exited = new Promise((resolve) => this.proc.once("exit", resolve));
    const target = await until("the page's DevTools target", async () => {
      const list = await CDP.List({ host: "127.0.0.1", port });
      return list.find((t) => t.type === "page" && t.url.startsWith("zelvora://"));
    }, 20000);
    this.cdp = await CDP({ host: "127.0.0.1", port, target: target.id });
    // A page process that ends takes the page's session with it, and a script then running never
    // answers: it fails with the reason instead.
    const ended = (why) => () => {
      this.gone ??= why;
      endScripts(new Error(why));
    };
    let endScripts;
    this.scriptsEnd = new Promise((_, reject) => (endScripts = reject));
    this.scriptsEnd.catch(() => {});
    this.cdp.Inspector.detached(ended("the page's DevTools session ended"));
    this.cdp.Inspector.targetCrashed(ended("the page's process crashed"));
    await this.cdp.Inspector.enable().catch(() => {});
    await until("the bridge", () => this.evaluate("return document.readyState === 'complete' && !!window.__ZELVORA_SHELL__"));
  }

  async stop() {
    if (!this.proc) return;
    await withLimit(this.cdp?.close() ?? Promise.resolve(), scaled(5000), "no close").catch(() => {});
    this.cdp = undefined;
    // Closed as a user would, so that the engine writes out web storage; killed when it holds.
    if (this.running()) {
      try {
        this.requestClose();
      } catch {}
      const ended = await Promise.race([this.exited.then(() => true), sleep(scaled(5000)).then(() => false)]);
      if (!ended) {
        this.proc.kill("SIGKILL");
        await this.exited;
      }
    }
    this.proc = undefined;
  }

  kill() {
    this.proc?.kill("SIGKILL");
  }

  async evaluate(fn, ...args) {
    if (this.gone) throw new Error(this.gone);
    const { result, exceptionDetails } = await Promise.race([
      this.cdp.Runtime.evaluate({ expression: `${pageScript(fn)}(${JSON.stringify(args)})`, awaitPromise: true, returnByValue: true }),
      this.scriptsEnd,
    ]);
    if (exceptionDetails) {
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value === undefined ? null : result.value;
  }

  async press(key, mods = []) {
    let modifiers = 0;
    const send = (type, k, text) =>
      this.cdp.Input.dispatchKeyEvent({
        type, modifiers, key: k, code: describe(k).code,
        windowsVirtualKeyCode: describe(k).keyCode, nativeVirtualKeyCode: describe(k).keyCode,
        ...(text ? { text, unmodifiedText: text } : {}),
      });
    for (const m of mods) {
      modifiers |= MOD_BITS[m];
      await send("rawKeyDown", m);
    }
    // With Control, Alt or Meta held a key types nothing.
    const text = modifiers & (MOD_BITS.Alt | MOD_BITS.Control | MOD_BITS.Meta) ? undefined : describe(key).text;
    await send(text ? "keyDown" : "rawKeyDown", key, text);
    await send("keyUp", key);
    for (const m of [...mods].reverse()) {
      modifiers &= ~MOD_BITS[m];
      await send("keyUp", m);
    }
  }

  mouse(type, x, y, pressed) {
    return this.cdp.Input.dispatchMouseEvent({
      type, x, y, button: type === "mouseMoved" && !pressed ? "none" : "left", buttons: pressed ? 1 : 0, clickCount: 1,
    });
  }

  async click(x, y) {
    await this.mouse("mouseMoved", x, y, false);
    await this.mouse("mousePressed", x, y, true);
    await this.mouse("mouseReleased", x, y, false);
  }

  async drag([x1, y1], [x2, y2]) {
    await this.mouse("mouseMoved", x1, y1, false);
    await this.mouse("mousePressed", x1, y1, true);
    for (let i = 1; i <= 5; i++) {
      await this.mouse("mouseMoved", x1 + ((x2 - x1) * i) / 5, y1 + ((y2 - y1) * i) / 5, true);
      await sleep(20);
    }
    await this.mouse("mouseReleased", x2, y2, false);
  }

  async windowRect() {
    const [x, y, width, height] = this.poke("rect", this.titled(this.title)).trim().split(" ").map(Number);
    return { x, y, width, height };
  }

  async setWindowSize(width, height) {
    this.poke("size", this.titled(this.title), String(width), String(height));
    await sleep(300);
  }
}
