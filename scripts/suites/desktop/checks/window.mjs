// The window shell itself: the page, the window, the bridge, dialogs, drops and closing.
import { execFileSync, spawn } from "node:child_process";
import dgram from "node:dgram";
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import { assertEq, scaled, settle, until } from "../driver.mjs";
import { clipboard, hook, hooksReady, setClipboard } from "../page.mjs";
import { freePort } from "../webdriver.mjs";

// Whether anything takes connections on the port of 127.0.0.1.
const listening = (port) => new Promise((resolve) => {
  const socket = connect({ host: "127.0.0.1", port });
  socket.once("connect", () => (socket.destroy(), resolve(true)));
  socket.once("error", () => resolve(false));
});

const assets = (dist) =>
  readdirSync(dist, { recursive: true, withFileTypes: true })
    .filter((d) => d.isFile() && /\.(html|js|css)$/.test(d.name))
    .map((d) => "/" + join(d.parentPath ?? d.path, d.name).slice(dist.length).replace(/^\/+/, ""));
const moduleNamed = (drv, prefix) => assets(drv.dist).find((f) => f.startsWith(`/assets/${prefix}-`) && f.endsWith(".js"));

const POLICY = "default-src 'self'; style-src 'self' 'unsafe-inline'";

// Where the engine can neither send response headers nor fetch its own scheme, the entry document
// carries the policy ahead of everything else, and each file shows that it arrived by being in use.
async function assetsInTheDocument(drv, files) {
  const r = await drv.evaluate(
    `const first = document.head.firstElementChild;
     const meta = first && first.matches('meta[http-equiv="Content-Security-Policy"]') ? first.content : null;
     const used = {};
     for (const p of args[0]) {
       if (p === location.pathname) used[p] = true;
       else if (p.endsWith(".css")) used[p] = [...document.styleSheets].some((s) => s.href && new URL(s.href).pathname === p && s.cssRules.length > 0);
       else if (document.querySelector('script[src="' + p + '"]')) used[p] = !!document.querySelector(".app");
       // The TypeScript service's worker answers a question of its own.
       else if (p.startsWith("/assets/worker-")) used[p] = await new Promise((resolve) => {
         const w = new Worker(p, { type: "module" });
         w.onmessage = (e) => (w.terminate(), resolve(e.data.seq === 1 && e.data.ok));
         w.onerror = () => resolve(false);
         w.postMessage({ seq: 1, op: "check", id: "typescript", text: "" });
       });
       else used[p] = await import(p).then(() => true, () => false);
     }
     const unknown = await import("/nothing.js").then(() => "loaded", () => "refused");
     window.__inline = false;
     const s = document.createElement("script");
     s.textContent = "window.__inline = true";
     document.head.appendChild(s);
     let evaluated = "refused";
     try { evaluated = String(eval("1 + 1")); } catch {}
     return { meta, used, unknown, inline: window.__inline, evaluated };`,
    files,
  );
  if (!r.meta || !r.meta.startsWith(POLICY)) throw new Error(`policy element ${r.meta}`);
  for (const p of files) assertEq(r.used[p], true, `${p} in use`);
  assertEq([r.unknown, r.inline, r.evaluated], ["refused", false, "refused"], "unknown file, inline script, eval");
}

export const checks = [
  { name: "the page opens from the embedded assets", run: async (drv) => {
    assertEq(await drv.url(), "zelvora://localhost/index.html", "address");
    assertEq(await drv.evaluate("return document.title"), "Zelvora", "title");
    assertEq(await drv.evaluate("return typeof window.__ZELVORA_SHELL__.invoke"), "function", "detection global");
    assertEq(await drv.evaluate(`localStorage.setItem("zelvora-zoom", "1.2"); return localStorage.getItem("zelvora-zoom")`), "1.2", "web storage");
  } },
  { name: "the window opens at 1200 by 800", run: async (drv) => {
    const r = await drv.windowRect();
    assertEq([r.width, r.height], [1200, 800], "size");
    // It can be resized, but not below its minimum.
    await drv.setWindowSize(500, 300);
    const small = await drv.windowRect();
    assertEq([small.width, small.height], [720, 480], "smallest size");
    await drv.setWindowSize(1200, 800);
    await until("the size back", async () => (await drv.windowRect()).width === 1200, 3000);
  } },
  { name: "the eight assets are served under the page's policy", run: async (drv) => {
    const files = assets(drv.dist);
    assertEq(files.length, 8, "asset count");
    if (drv.shell === "qt") return assetsInTheDocument(drv, files);
    const got = await drv.evaluate(
      `const out = [];
       for (const p of args[0]) {
         const r = await fetch(p);
         out.push([p, r.status, r.headers.get("content-security-policy"), (await r.text()).length > 0]);
       }
       return out;`,
      files,
    );
    for (const [p, status, csp, body] of got) {
      assertEq(status, 200, `${p} status`);
      assertEq(body, true, `${p} body`);
      if (!csp || !csp.startsWith(POLICY)) throw new Error(`${p}: policy header ${csp}`);
    }
    assertEq(await drv.evaluate(`return (await fetch("/nothing.js")).status`), 404, "unknown path");
  } },
  { name: "the page shows the sample document and asks core_info", run: async (drv) => {
    const text = await until("the sample", () => drv.evaluate(`const t = document.querySelector(".ed-ta"); return t ? t.value : "";`));
    for (const line of ['import { useMemo } from "react";', "export function total(files: File[]) {", "}"]) {
      if (!text.includes(line)) throw new Error(`sample lacks ${line}`);
    }
    // The backend's copy is the same document, so only the reply itself shows that it can be asked.
    const reply = await drv.evaluate(`return window.__ZELVORA_SHELL__.invoke("core_info", {}).then((v) => v.language, (e) => "rejected: " + e);`);
    assertEq(reply, "TypeScript React", "core_info language");
  } },
  { name: "the screenshot shows the sample document", run: async (drv) => {
    const shot = join(drv.home, "window.png");
    const count = (colour) =>
      Number(execFileSync("convert", [shot, "-fuzz", "8%", "-fill", "black", "+opaque", colour, "-fill", "white",
        "-opaque", colour, "-format", "%[fx:mean*w*h]", "info:"]).toString());
    // Keyword, string, function and type colours of the sample's tokens under the default theme; the
    // first frames may still be on their way to the screen.
    const colours = ["#3b6bff", "#3ddc97", "#7c5cff", "#4da8ff"];
    await until("the painted sample", async () => {
      await drv.screenshot(shot);
      return colours.map(count).every((k) => k >= 15);
    }, 8000);
    const bg = execFileSync("convert", [shot, "-format", "%[hex:p{600,400}]", "info:"]).toString().trim();
    if (!bg.toLowerCase().startsWith("0a1030")) throw new Error(`background ${bg}`);
  } },
  { name: "calls outside the grant and unknown commands are refused", run: async (drv) => {
    const r = await drv.evaluate(
      `const t = async (c, a) => { try { await window.__ZELVORA_SHELL__.invoke(c, a); return "resolved"; } catch (e) { return e; } };
       return [await t("plugin:window|set_title", { title: "x" }), await t("plugin:window|close", {}), await t("no_such_command", {}),
               await t("plugin:app|name", {})];`,
    );
    assertEq(r, [
      "Command plugin:window|set_title not allowed by ACL",
      "Command plugin:window|close not allowed by ACL",
      "Command no_such_command not found",
      "resolved",
    ], "answers");
  } },
  { name: "a bad argument fails with the dispatcher's text", run: async (drv) => {
    const r = await drv.evaluate(`try { await window.__ZELVORA_SHELL__.invoke("read_file", { path: 3 }); return "resolved"; } catch (e) { return e; }`);
    if (typeof r !== "string" || !r.includes("read_file")) throw new Error(`answer ${JSON.stringify(r)}`);
  } },
  { name: "a lone surrogate in an argument does not break the call", run: async (drv) => {
    const r = await drv.evaluate(`try { await window.__ZELVORA_SHELL__.invoke("no_such_command", { text: "a\\ud800b" }); } catch (e) { return e; }`);
    assertEq(r, "Command no_such_command not found", "answer");
  } },
  { name: "every call settles: an empty command name is not found, arguments the shell cannot read fail with a reason", run: async (drv) => {
    const r = await drv.evaluate(
      `const t = (c, a) => Promise.race([
         window.__ZELVORA_SHELL__.invoke(c, a).then(() => "resolved", (e) => String(e)),
         new Promise((r) => setTimeout(() => r("never settled"), 20000)),
       ]);
       let deep = [];
       for (let i = 0; i < 5000; i++) deep = [deep];
       return [await t("", {}), await t("read_file", { path: deep }), await t("core_info", {})];`,
    );
    assertEq([r[0], r[2]], ["Command  not found", "resolved"], "the empty name, then a call after both");
    // Qt's engine cannot write such arguments out at all; WebKitGTK's can, and the shell refuses them.
    if (!/^(the shell could not read this call \(malformed shell message: recursion limit exceeded|Maximum call stack size exceeded)/.test(r[1])) {
      throw new Error(`deep arguments: ${r[1]}`);
    }
  } },
  { name: "a formatter past its time leaves the text and says so", run: async (drv) => {
    const r = await drv.evaluate(
      // Small values, many of them, as many as this machine reads in three times the budget: the
      // reading of a sample, less its sending (a sample refused at its first byte), sizes the text.
      `const call = (text) => window.__ZELVORA_SHELL__.invoke("format_document", { path: "big.json", text });
       const unit = "1e-300,", sample = 1000000;
       const timed = async (text) => {
         const t0 = performance.now();
         await call(text).catch(() => {});
         return performance.now() - t0;
       };
       const read = (await timed("[" + unit.repeat(sample) + "x")) - (await timed("x" + unit.repeat(sample) + "0]"));
       const count = Math.min(20000000, Math.max(sample, Math.ceil((sample * 9000) / Math.max(read, 1))));
       return call("[" + unit.repeat(count) + "0]").then(() => "formatted", (e) => String(e));`,
    );
    assertEq(r, "this text takes too long to format (over 3 s); it is left unchanged", "answer");
  } },
  { name: "a file whose reply the window cannot carry is refused at once with the size", run: async (drv) => {
    // 100-byte lines: about 2.5 bytes of reply per byte of the file, past the window's limit here.
    const file = join(drv.home, "big.log");
    writeFileSync(file, ("a".repeat(99) + "\n").repeat(1200000));
    try {
      const r = await drv.evaluate(
        `return window.__ZELVORA_SHELL__.invoke("read_file", { path: args[0] }).then((v) => "opened", (e) => String(e));`, file);
      assertEq(r, `${file}: file too large (120000000 bytes: with their colours they take more than the 268435444 bytes the window is sent at most)`, "answer");
    } finally {
      rmSync(file, { force: true });
    }
  } },
  { name: "without the automation switch the engine's debugging and inspector ports stay shut", run: async (drv) => {
    const ports = [await freePort(), await freePort()];
    // On Qt also written with quotes, which the engine drops before it reads the switch.
    const doorSets = drv.shell === "qt"
      ? [
          { QTWEBENGINE_CHROMIUM_FLAGS: `--remote-debugging-port=${ports[0]} --auto-open-devtools-for-tabs`, QTWEBENGINE_REMOTE_DEBUGGING: String(ports[1]) },
          { QTWEBENGINE_CHROMIUM_FLAGS: `--lang=en --remote-debuggin""g-port=${ports[0]} "--remote-debugging-port=${ports[1]}"` },
        ]
      : [{ WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${ports[0]}`, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${ports[1]}` }];
    for (const doors of doorSets) {
      const env = { ...process.env, HOME: mkdtempSync(join(drv.home, "doors-")), ...doors };
      delete env.ZELVORA_AUTOMATION;
      const child = spawn(drv.app, [], { env, stdio: "ignore" });
      try {
        // The engine opens such a port as it starts, before the page: once the window is there and
        // a while after, it would be open.
        await until("the window", () => {
          try {
            drv.poke("shown", `Zelvora@${child.pid}`);
            return true;
          } catch {
            return false;
          }
        }, 30000);
        await settle(3000);
        assertEq([await listening(ports[0]), await listening(ports[1])], [false, false], `ports open with ${JSON.stringify(doors)}`);
      } finally {
        child.kill("SIGKILL");
      }
    }
  } },
  { name: "a channel delivers every message in order, then its end", run: async (drv) => {
    const r = await drv.evaluate(
      `const S = window.__ZELVORA_SHELL__;
       const got = [];
       let ended = false;
       const id = S.transformCallback((rec) => { if (rec.end) ended = rec.index; else got.push([rec.index, rec.message]); });
       await S.invoke("zelvora_test_channel", { count: 200, channel: "__CHANNEL__:" + id });
       const t0 = Date.now();
       while (ended === false && Date.now() - t0 < 5000) await new Promise((r) => setTimeout(r, 20));
       return { got, ended };`,
    );
    assertEq(r.ended, 200, "end mark index");
    assertEq(r.got.length, 200, "message count");
    r.got.forEach(([i, m], k) => assertEq([i, m], [k, k], `message ${k}`));
  } },
  { name: "the page cannot navigate away from its origin", run: async (drv) => {
    for (const to of ["file:///etc/hostname", "http://127.0.0.1:9/"]) {
      await drv.evaluate(`location.href = args[0]; return true;`, to).catch(() => {});
      await settle(700);
      assertEq(await drv.url(), "zelvora://localhost/index.html", `address after navigating to ${to}`);
    }
    assertEq(await drv.evaluate(`return window.open("/index.html") === null`), true, "no second window");
    assertEq(await drv.evaluate(`return typeof window.__ZELVORA_SHELL__`), "object", "bridge still there");
  } },
  { name: "the message box shows the two custom buttons and gives the pressed label", run: async (drv) => {
    const ask = async (...keys) => {
      await drv.evaluate(
        `window.__ZELVORA_SHELL__.invoke("plugin:dialog|message", { message: "\\"a.txt\\" has unsaved changes. Close without saving?",
           title: "Unsaved changes", kind: "warning", okLabel: "Discard Changes", cancelLabel: "Cancel" }).then(
           (v) => { window.__answer = v; }, (e) => { window.__answer = "rejected: " + e; });
         return true;`,
      );
      if (keys.length) await drv.answerDialog("Unsaved changes", keys[0]);
      else await drv.confirmDialog("Unsaved changes");
      return until("the answer", () => drv.evaluate(`const a = window.__answer; window.__answer = undefined; return a`), 5000);
    };
    // Enter gives the safe answer; only a deliberate choice discards.
    assertEq(await ask("Return"), "Cancel", "Return");
    assertEq(await ask("Escape"), "Cancel", "Escape");
    // Where the focus starts in GTK's box varies, so the other button is chosen as a user would.
    assertEq(await ask(), "Discard Changes", "the other button");
    assertEq(drv.notes().filter((l) => l.startsWith("message:")).at(-1),
      'message: "a.txt" has unsaved changes. Close without saving? [plain, default Cancel]', "the box as shown");
  } },
  { name: "message texts are plain text: markup in a file name and quotes show as typed", run: async (drv) => {
    const shown = () => drv.notes().filter((l) => l.startsWith("message:"));
    const before = shown().length;
    await drv.evaluate(
      `window.__ZELVORA_SHELL__.invoke("plugin:dialog|message", { message: "<b>bold<i>.txt has unsaved changes.", title: "Unsaved changes",
         kind: "warning", okLabel: "Discard Changes", cancelLabel: "Cancel" }).then((v) => { window.__answer = v; });
       return true;`,
    );
    await drv.answerDialog("Unsaved changes", "Escape");
    await until("the answer", () => drv.evaluate("return window.__answer"), 5000);
    // The page's own confirm box, the quit guard's fallback, shows the question as it was asked.
    await drv.evaluate(`setTimeout(() => { window.__confirmed = window.confirm('"App.tsx" has unsaved changes. Quit without saving?'); }, 300); return true;`);
    await drv.answerDialog("Confirm", "Return");
    await until("the confirm's answer", () => drv.evaluate("return window.__confirmed !== undefined"), 5000);
    assertEq(await drv.evaluate("return window.__confirmed"), false, "Return in the confirm box");
    assertEq(shown().slice(before), [
      "message: <b>bold<i>.txt has unsaved changes. [plain, default Cancel]",
      'message: "App.tsx" has unsaved changes. Quit without saving? [plain, default Cancel]',
    ], "the boxes as shown");
  } },
  { name: "a right-click offers no page actions, and the text area's editing actions work", run: async (drv) => {
    const menus = () => drv.notes().filter((l) => l.startsWith("menu:"));
    // Below the first lines, clear of the selection's bubble.
    const at = (sel) => until(sel, () => drv.evaluate(
      `const e = document.querySelector(args[0]); if (!e) return null; const r = e.getBoundingClientRect();
       return [r.left + Math.min(60, r.width / 2), r.top + r.height / 2];`, sel));
    // The menu a right-click opens, once the shell has shown it; then a key into it.
    const rightClick = async ([x, y], key) => {
      const n = menus().length;
      await drv.systemClick(x, y, 3);
      const shown = await until("the right-click", () => menus().length > n && menus().at(-1));
      // The menu takes the keyboard a moment after it shows.
      await settle(400);
      if (key) drv.systemKey(key);
      return shown;
    };
    await drv.evaluate("window.__samePage = true; return true");
    // The engine's menu had Reload under "r" (Qt) and "R" (WebKitGTK): nothing of it is left.
    assertEq(await rightClick(await at(".dock"), "r"), "menu:", "menu on the dock");
    drv.systemKey("Escape");
    await settle(1500);
    assertEq([await drv.url(), await drv.evaluate("return window.__samePage === true")], ["zelvora://localhost/index.html", true], "the same page");

    await hooksReady(drv);
    const tabs = await hook(drv, "tabs");
    await drv.press("n", ["Control"]);
    await until("a new empty tab", async () => (await hook(drv, "tabs")).length === tabs.length + 1 &&
      drv.evaluate(`return document.querySelector(".ed-ta").value === ""`));
    const ta = await at(".ed-ta");
    // The click goes through the display server, the keys through the driver: a key that reaches
    // WebKitGTK's page before the click has is lost.
    await drv.evaluate(`window.__taClicked = false;
      document.querySelector(".ed-ta").addEventListener("mouseup", () => (window.__taClicked = true), { once: true });
      return true;`);
    await drv.systemClick(ta[0], ta[1]);
    await until("the click on the text area", () => drv.evaluate("return window.__taClicked"));
    for (const ch of "abc def") await drv.press(ch);
    await until("the typed text", () => drv.evaluate(`return document.querySelector(".ed-ta").value === "abc def"`));
    setClipboard("before");
    const editing = await rightClick(ta, "a");
    if (/Reload|Back|Forward|Save|Source|Inspect/.test(editing) || !editing.includes("Select All")) throw new Error(`text area menu: ${editing}`);
    await until("all selected", () => drv.evaluate(`const t = document.querySelector(".ed-ta"); return t.selectionStart === 0 && t.selectionEnd === 7`));
    assertEq(await rightClick(ta, "c"), "menu: Cut, Copy, Paste, Select All", "menu on the selection");
    await until("the copied text on the clipboard", () => clipboard() === "abc def");
    await drv.press("End", ["Control"]);
    setClipboard(" PASTED");
    await rightClick(ta, "p");
    await until("the pasted text", () => drv.evaluate(`return document.querySelector(".ed-ta").value === "abc def PASTED"`));
  } },
  { name: "a reload with an unsaved tab asks as quitting does: Cancel keeps the tabs, Discard Changes reloads", run: async (drv) => {
    await hooksReady(drv);
    await drv.evaluate(`document.querySelector(".ed-ta").focus(); return true;`);
    await drv.press("End", ["Control"]);
    for (const ch of "UNSAVED") await drv.press(ch, ["Shift"]);
    await until("the unsaved change", () => drv.evaluate(`return !!document.querySelector(".tab.dirty")`));
    await drv.evaluate("window.__samePage = true; return true");
    const tabs = await hook(drv, "tabs");
    // A reload the engine starts: through the DevTools on Qt, location.reload() on WebKitGTK (where
    // the engine reports the page's own reload as one; Qt reports that as a redirect).
    const reload = () => drv.shell === "qt" ? drv.cdp.Page.reload() : drv.evaluate("setTimeout(() => location.reload(), 50); return true");
    await reload();
    await drv.answerDialog("Unsaved changes", "Escape");
    await settle(1000);
    assertEq(await drv.evaluate("return window.__samePage === true"), true, "the page after Cancel");
    assertEq((await hook(drv, "tabs")).map((t) => [t.name, t.dirty]), tabs.map((t) => [t.name, t.dirty]), "the tabs after Cancel");
    await reload();
    await drv.confirmDialog("Unsaved changes");
    await until("the page loaded again", () => drv.evaluate("return window.__samePage === undefined && !!window.__zelvoraTest"), 20000);
    assertEq(await drv.url(), "zelvora://localhost/index.html", "address");
  } },
  { name: "keys from the keyboard: Ctrl+Shift+Tab goes to the previous tab, Super+K opens the palette", run: async (drv) => {
    await hooksReady(drv);
    if ((await hook(drv, "tabs")).length < 2) await drv.press("n", ["Control"]);
    const tabs = await until("two tabs", async () => { const t = await hook(drv, "tabs"); return t.length >= 2 && t; });
    const active = await hook(drv, "activeId");
    const i = tabs.findIndex((t) => t.id === active);
    const previous = tabs[(i - 1 + tabs.length) % tabs.length].id;
    const r = await drv.evaluate(`const b = document.querySelector(".ed-ta").getBoundingClientRect(); return [b.left + 60, b.top + b.height / 2];`);
    await drv.systemClick(r[0], r[1]);
    await settle(300);
    drv.systemKey("Control_L+Shift_L+Tab");
    await until("the previous tab", async () => (await hook(drv, "activeId")) === previous, 5000);
    drv.systemKey("Super_L+k");
    await until("the palette", () => drv.evaluate(`return !!document.querySelector(".palette")`), 5000);
    drv.systemKey("Escape");
    await until("the palette to close", () => drv.evaluate(`return !document.querySelector(".palette")`), 5000);
  } },
  { name: "a peer connection gathers nothing and sends no packet", run: async (drv) => {
    const server = dgram.createSocket("udp4");
    let packets = 0;
    server.on("message", () => packets++);
    await new Promise((resolve) => server.bind(0, "127.0.0.1", resolve));
    try {
      const r = await drv.evaluate(
        `if (typeof RTCPeerConnection !== "function") return { candidates: [] };
         const pc = new RTCPeerConnection({ iceServers: [{ urls: "stun:127.0.0.1:" + args[0] }] });
         const candidates = [];
         pc.onicecandidate = (e) => { if (e.candidate && e.candidate.candidate) candidates.push(e.candidate.candidate); };
         pc.createDataChannel("probe");
         await pc.setLocalDescription(await pc.createOffer());
         await new Promise((r) => setTimeout(r, 3000));
         pc.close();
         return { candidates };`,
        server.address().port,
      );
      await settle(300);
      assertEq([r.candidates, packets], [[], 0], "candidates gathered, packets at the STUN server");
    } finally {
      server.close();
    }
  } },
  { name: "a file dropped onto the window reaches the page with its path", run: async (drv) => {
    const file = join(drv.home, "dropped file.py");
    writeFileSync(file, "print(1)\n");
    const ok = await drv.evaluate(
      `const m = await import(args[0]);
       window.__drops = [];
       await m.getCurrentWebview().onDragDropEvent((e) => window.__drops.push([e.payload.type, e.payload.paths ?? null]));
       return true;`,
      moduleNamed(drv, "webview"),
    );
    assertEq(ok, true, "listener registered");
    await drv.dropFile(file, 600, 400);
    const drops = await until("the drop", async () => {
      const d = await drv.evaluate(`return window.__drops`);
      return d.some(([t]) => t === "drop") && d;
    }, 8000);
    assertEq(drops[0][0], "enter", "first event");
    assertEq(drops.find(([t]) => t === "drop")[1], [file], "dropped paths");
    // The page opens what was dropped in a tab; the window itself did not turn into a file view.
    await until("the dropped file's tab", () =>
      drv.evaluate(`return [...document.querySelectorAll(".tabstrip .tab")].some((t) => t.title === args[0])`, file),
    );
    assertEq(await drv.url(), "zelvora://localhost/index.html", "address after the drop");
  } },
  { name: "a close request with a listener waits until the page destroys the window", run: async (drv) => {
    const windowModule = moduleNamed(drv, "window");
    if (!windowModule) throw new Error("no window module");
    // The page's own quit guard lets a window without unsaved changes close, so it gets one.
    await until("the editor", () => drv.evaluate(`const t = document.querySelector(".ed-ta"); t?.focus(); return !!t;`));
    await drv.press("x");
    await until("the unsaved change", () => drv.evaluate(`return !!document.querySelector(".tab.dirty")`));
    const ok = await drv.evaluate(
      `const m = await import(args[0]);
       window.__closes = 0;
       await m.getCurrentWindow().onCloseRequested((e) => { e.preventDefault(); window.__closes++; });
       return true;`,
      windowModule,
    );
    assertEq(ok, true, "listener registered");
    drv.requestClose();
    // The guard asks: Cancel.
    await drv.answerDialog("Unsaved changes", "Escape");
    await until("the close request", () => drv.evaluate(`return window.__closes`));
    await settle(300);
    assertEq(await drv.evaluate(`return window.__closes`), 1, "close requests seen");
    assertEq(drv.running(), true, "program still running");
    await drv.evaluate(`const m = await import(args[0]); m.getCurrentWindow().destroy(); return true;`, windowModule).catch(() => {});
    await until("the program to end", () => !drv.running(), 10000);
  } },
  // The runner starts a new program here: the last one has ended.
  { name: "the window still closes after the page's process died", run: async (drv) => {
    const ok = await drv.evaluate(
      `const m = await import(args[0]);
       await m.getCurrentWindow().onCloseRequested((e) => e.preventDefault());
       return true;`,
      moduleNamed(drv, "window"),
    );
    assertEq(ok, true, "listener registered");
    const pids = drv.webProcesses();
    if (!pids.length) throw new Error("no web process found");
    for (const pid of pids) process.kill(pid, "SIGKILL");
    await settle(1000);
    assertEq(drv.running(), true, "program survives its page");
    drv.requestClose();
    await until("the program to end", () => !drv.running(), 10000);
  } },
  // What the runner does after a failing check: it tells a program that cannot go on (its page
  // process gone in the middle of a script: WebKitWebDriver's "Could not parse script result",
  // then "invalid session id") from one that can, and the next check gets a new program.
  { name: "a page process that ends during a script leaves the program lost, and a new one answers", run: async (drv) => {
    assertEq(await drv.lost(), null, "a healthy program");
    // The script outlasts the wait for it to be under way.
    const script = drv.evaluate("await new Promise((r) => setTimeout(r, args[0])); return 1", 4000 + scaled(1000))
      .then(() => "answered", (e) => e.message);
    await settle(1000);
    const pids = drv.webProcesses();
    if (!pids.length) throw new Error("no web process found");
    for (const pid of pids) process.kill(pid, "SIGKILL");
    if ((await script) === "answered") throw new Error("the script answered without its page");
    if (!(await drv.lost())) throw new Error("the program without its page is not seen as lost");
    drv.kill();
    await drv.restart();
    assertEq(await drv.lost(), null, "the new program");
  } },
  // Web storage goes to a fixed place under the home, named after the application, and outlives
  // the program.
  { name: "web storage lives under $HOME/.local/share/com.quendal.zelvora and survives a restart", run: async (drv) => {
    await drv.evaluate(`localStorage.setItem("zelvora-theme", "kept"); return true;`);
    await drv.restart();
    assertEq(existsSync(join(drv.home, ".local/share/com.quendal.zelvora")), true, "folder exists");
    assertEq(await drv.evaluate(`return localStorage.getItem("zelvora-theme")`), "kept", "value after the restart");
  } },
];
