// The driver of the real window program, one interface for either window shell. A check is
// { name, run(drv), start? } in a module of checks/ exporting `checks`; run() throws to fail.
//
//   drv.shell                    "qt" or "webkitgtk"
//   drv.home, drv.dist           the program's HOME; the folder of the page's built files
//   await drv.start({ env, home }), drv.stop(), drv.restart(opts)
//                                a new program with extra environment variables and a given HOME
//                                (ZELVORA_AUTOMATION=1 is always set)
//   await drv.evaluate(fn, ...args)
//                                runs fn in the page and gives its awaited result as JSON; fn is a
//                                function (called with args) or the text of an async function's body
//                                (with `args` in scope); a throw in the page rejects with its text
//   await drv.press(key, mods)   one key by its KeyboardEvent.key name ("a", "Enter", "PageDown"),
//                                mods a list of "Control", "Shift", "Alt", "Meta"
//   await drv.click(x, y), drv.drag([x1, y1], [x2, y2])
//                                the left button at page coordinates (CSS pixels)
//   await drv.screenshot(file)   the window as painted on the screen, a PNG
//   await drv.windowRect()       {x, y, width, height}; drv.setWindowSize(w, h) as a user resizing it
//   drv.requestClose(), drv.systemKey(keysym), drv.dropFile(path, x, y)
//                                what the window manager or a user does on the display: the close
//                                request, a key into a native dialog ("Return"), a file (or a list
//                                of files) dragged in
//   await drv.answerDialog(title, keysym)
//                                waits until a native dialog titled `title` is on the screen, then
//                                presses the key into it; drv.waitDialog(title, { anyProgram }) only
//                                waits (for a dialog of any program, too)
//   await drv.systemClick(x, y, button)
//                                a button (1 left, 3 right) at page coordinates, pressed on the display
//                                as a user does, so the shell's own menu opens on a right-click
//   drv.notes()                  the lines the shell wrote to its test log (what it showed natively:
//                                "menu: Cut, Copy", "message: TEXT [plain, default Cancel]")
//   await drv.confirmDialog(title)
//                                as answerDialog, pressing the box's affirmative, non-default button
//   drv.running(), drv.webProcesses(), drv.ownProcesses()
//                                whether the program runs; the pids of its page processes; the
//                                program's process and all below it ({pid, ppid, state, cmdline})
//   await drv.lost(), drv.kill() null while the program can go on, else what is wrong with it
//                                (ended, session lost, page gone, failed or not answering); ends it hard
//   until(what, fn, ms), sleep(ms), assertEq(actual, expected, what), withLimit(promise, ms, what)
//   scaled(ms)                   a limit that catches a hang, grown for a slow or busy machine
//   settle(ms)                   the wait before checking that something did not happen, grown
//                                alike: a slow fault shows only after it
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Limits that catch a hang grow with the machine's slowness (scripts/test.sh sets the factor).
export const TIME_SCALE = Math.max(1, Number(process.env.ZEL_TIME_SCALE) || 1);
export const scaled = (ms) => ms * TIME_SCALE;
export const settle = (ms) => sleep(scaled(ms));

export async function until(what, fn, ms = 10000) {
  // A loaded machine (several builds beside the suite) can take many times the usual wait.
  ms *= Number(process.env.ZEL_DESKTOP_WAIT_SCALE || 3) * TIME_SCALE;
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

/** The promise, or a rejection with `what` once `ms` have passed without it settling. */
export function withLimit(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(what)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

export function assertEq(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}

// The page-side wrapper both protocols run: args in, {ok} or {thrown} out.
export function pageScript(fn) {
  const body = typeof fn === "function" ? `return await (${fn})(...args);` : fn;
  return `(async (args) => { ${body} })`;
}

function procs() {
  const out = [];
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const rest = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
      out.push({ pid: Number(pid), ppid: Number(rest[1]), state: rest[0], cmdline });
    } catch {}
  }
  return out;
}

function environ(pid) {
  try {
    return readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
  } catch {
    return [];
  }
}

let started = 0;

export class Driver {
  // config: { shell, app, tools (folder of zel-x11-poke and zel-drag-source), dist, home }
  constructor(config) {
    Object.assign(this, config);
    this.title = "Zelvora";
  }

  async restart(opts = {}) {
    await this.stop();
    await this.start(opts);
  }

  programEnv(opts) {
    if (opts.home) this.home = opts.home;
    // Nothing of the real home: the per-user folders follow HOME.
    // The mark tells this program's processes from any other started from the same file.
    this.mark = `${process.pid}-${++started}`;
    const env = {
      ...process.env,
      ...opts.env,
      HOME: this.home,
      ZELVORA_AUTOMATION: "1",
      ZELVORA_TEST_LOG: this.notesFile(),
      ZEL_DESKTOP_PROGRAM: this.mark,
    };
    for (const k of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"]) {
      if (!opts.env || !(k in opts.env)) delete env[k];
    }
    return env;
  }

  appPids() {
    const mark = `ZEL_DESKTOP_PROGRAM=${this.mark}`;
    return procs()
      .filter((p) => p.cmdline[0] === this.app && p.state !== "Z" && environ(p.pid).includes(mark))
      .map((p) => p.pid);
  }

  running() {
    return this.appPids().length > 0;
  }

  /**
   * Null while the program can go on with the next check: it runs, the protocol's session holds
   * and the page answers a script. Otherwise what is wrong.
   */
  async lost() {
    if (!this.running()) return "the program ended";
    // A page whose React tree failed still answers, but has nothing drawn to go on with; one that
    // has just started may not have drawn yet, so it gets a while.
    const end = Date.now() + scaled(15000);
    for (;;) {
      let r;
      try {
        r = await withLimit(this.evaluate(`return document.getElementById("root")?.childElementCount ? 1 : "nothing drawn"`),
          scaled(30000), "the page gave no answer for a while");
      } catch (e) {
        return e.message;
      }
      if (r === 1) return null;
      if (r !== "nothing drawn") return `the page answered ${JSON.stringify(r)}`;
      if (Date.now() > end) return "the page failed and drew nothing";
      await sleep(250);
    }
  }

  /** Ends the program without asking it. */
  kill() {
    for (const pid of this.appPids()) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {}
    }
  }

  // The program and every live process below it.
  ownProcesses(all = procs()) {
    const mine = new Set(this.appPids());
    let grew = true;
    while (grew) {
      grew = false;
      for (const p of all) {
        if (mine.has(p.ppid) && !mine.has(p.pid)) mine.add(p.pid), (grew = true);
      }
    }
    return all.filter((p) => mine.has(p.pid) && p.state !== "Z");
  }

  // Processes below the program that isPage() says carry its page.
  webProcesses() {
    const all = procs();
    const byPid = new Map(all.map((p) => [p.pid, p]));
    return this.ownProcesses(all).filter((p) => this.isPage(p, byPid)).map((p) => p.pid);
  }

  poke(...args) {
    return execFileSync(join(this.tools, "zel-x11-poke"), args, { timeout: scaled(10000) }).toString();
  }

  // A window of this program's process, never of another one still ending beside it.
  titled(title) {
    const [pid] = this.appPids();
    return pid ? `${title}@${pid}` : title;
  }

  requestClose() {
    this.poke("close", this.titled(this.title));
  }

  systemKey(keysym) {
    this.poke("key", keysym);
  }

  notesFile() {
    return join(this.home, "shell-notes.log");
  }

  notes() {
    try {
      return readFileSync(this.notesFile(), "utf8").split("\n").filter(Boolean);
    } catch {
      return [];
    }
  }

  async systemClick(x, y, button = 1) {
    const r = await this.windowRect();
    this.poke("button", String(Math.round(r.x + x)), String(Math.round(r.y + y)), String(button));
  }

  // Another program's dialog (`anyProgram`) may be asked for too: the keyring's unlock prompt.
  async waitDialog(title, { anyProgram = false } = {}) {
    await until(`the dialog "${title}"`, () => {
      try {
        this.poke("shown", anyProgram ? title : this.titled(title));
        return true;
      } catch {
        return false;
      }
    }, 30000); // a native dialog is slow to map on a loaded machine
    // Its widgets take the focus a moment after the window maps.
    await sleep(300);
  }

  async answerDialog(title, keysym) {
    await this.waitDialog(title);
    this.systemKey(keysym);
  }

  // Presses the message box's affirmative button (Discard Changes), which is not its default: Tab
  // to it on Qt; on GTK, where the first focus varies, a click on the right end of its button row.
  async confirmDialog(title) {
    await this.answerDialog(title, "Shift_L");
    if (this.shell === "qt") {
      for (const k of ["Tab", "space"]) await sleep(500), this.systemKey(k);
      return;
    }
    const [x, y, w, h] = this.poke("rect", title).trim().split(" ").map(Number);
    this.poke("button", String(x + Math.round((w * 3) / 4)), String(y + h - 18), "1");
  }

  async dropFile(path, x, y) {
    const r = await this.windowRect();
    execFileSync(join(this.tools, "zel-drag-source"), [...[path].flat(), String(r.x + x), String(r.y + y)], { timeout: scaled(20000) });
  }

  async screenshot(file) {
    const r = await this.windowRect();
    execFileSync("import", ["-window", "root", "-crop", `${r.width}x${r.height}+${r.x}+${r.y}`, "+repage", file]);
  }

  async url() {
    return this.evaluate("return location.href");
  }
}

export async function launch(config, opts = {}) {
  const { backend } = await import(config.shell === "qt" ? "./cdp.mjs" : "./webdriver.mjs");
  const drv = new backend(config);
  try {
    await drv.start(opts);
  } catch (e) {
    // Half started (a driver without a session, a program without its page) it would linger.
    await drv.stop().catch(() => {});
    drv.kill();
    throw e;
  }
  return drv;
}
