// The window while its page or its backend is busy, in one built shell: a close request to the quit
// question on the screen (right after a key into a large file with unsaved changes, and while the
// backend analyses a large SVG or formats a large JSON), a folder of 50,000 entries expanded in the
// Files dock (and keys after it), and the first keys into a small TypeScript file after start-up.
// Usage (under a display): node bench-busy.mjs SHELL APP_BINARY TOOLS_DIR WEB_DIST_DIR
// ZEL_BENCH_BUSY="close folder keys" picks the parts (all by default).
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, sleep, until } from "./suites/desktop/driver.mjs";

const [shell, app, tools, dist] = process.argv.slice(2);
const parts = (process.env.ZEL_BENCH_BUSY ?? "close folder keys").split(/\s+/);
// A question not on the screen after this long is reported as such.
const LIMIT_MS = Number(process.env.ZEL_BENCH_LIMIT_MS || 300000);

const start = () => launch({ shell, app, tools, dist, home: mkdtempSync(join(tmpdir(), "zel-bench-busy-")) });
const hooks = (drv) => until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"), 60000);
const print = (line) => console.log(`${line} (${shell})`);

async function openFile(drv, path, length) {
  await hooks(drv);
  await drv.evaluate("await window.__zelvoraTest.run('openPath', args[0]); return true;", path);
  await until("the opened text", () => drv.evaluate(`const ta = document.querySelector(".ed-ta"); return !!ta && ta.value.length === args[0];`, length), LIMIT_MS);
  await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(0, 0); return true;`);
}

// Until the page has drawn a frame after everything before: a key's work is over.
const settled = (drv) => drv.evaluate("await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))); return true;");

// From the close request sent to the question on the screen; the question is then cancelled.
async function closeToQuestion(drv) {
  const title = drv.titled("Unsaved changes");
  const sent = Date.now();
  drv.requestClose();
  for (;;) {
    try {
      drv.poke("shown", title);
      break;
    } catch {
      if (Date.now() - sent > LIMIT_MS) return null;
      await sleep(20);
    }
  }
  const ms = Date.now() - sent;
  await sleep(300);
  drv.systemKey("Escape");
  return ms;
}

const shown = (ms) => (ms === null ? `over ${LIMIT_MS / 1000} s` : `${ms} ms`);

const logLines = (mb) => {
  const line = (i) => `2026-12-16 10:${String(i % 60).padStart(2, "0")}:00.${String(i % 1000).padStart(3, "0")} INFO [worker-${i % 8}] request ${i} served in ${i % 97} ms\n`;
  const out = [];
  let size = 0;
  for (let i = 0; size < mb * 1e6; i++) {
    const l = line(i);
    out.push(l);
    size += l.length;
  }
  return out.join("");
};

const keyFiles = [
  ["a 3 MB one-line JSON", "data.json", () => `[${Array.from({ length: 110000 }, (_, i) => `{"id":${i},"name":"item"}`).join(",")}]`],
  ["a 5 MB one-line JavaScript bundle", "bundle.js", () => `var a=[${Array.from({ length: 500000 }, (_, i) => `f${i % 97}(${i})`).join(",")}];`.slice(0, 5e6) + "\n"],
  ["a 10 MB log", "ten.log", () => logLines(10)],
  ["a 50 MB log", "fifty.log", () => logLines(50)],
];

if (parts.includes("close")) {
  for (const [what, name, make] of keyFiles) {
    const drv = await start();
    try {
      const text = make();
      const p = join(drv.home, name);
      writeFileSync(p, text);
      await openFile(drv, p, text.length);
      // Unsaved already, then one more key and at once the close request.
      await drv.press("x");
      await settled(drv);
      const key = drv.press("y");
      await sleep(50);
      print(`close request to question, right after a key into ${what}: ${shown(await closeToQuestion(drv))}`);
      await key.catch(() => {});
    } finally {
      drv.kill();
      await drv.stop().catch(() => {});
    }
  }
  for (const [what, call] of [
    ["while the backend analyses an 884 KB one-line SVG",
      `const text = '<svg xmlns="http://www.w3.org/2000/svg">' + '<path d="M0 0L10 10" fill="#123"/>'.repeat(25000) + "</svg>";
       window.__busy = window.__ZELVORA_SHELL__.invoke("analyze", { id: 4242, path: "/bench/x.svg", text, withDiagnostics: true });`],
    ["while the backend formats a 19 MB JSON",
      `const text = "[" + Array.from({ length: 600000 }, (_, i) => '{"id":' + i + ',"v":"abc"}').join(",") + "]";
       window.__busy = window.__ZELVORA_SHELL__.invoke("format_document", { path: "/bench/x.json", text });`],
  ]) {
    const drv = await start();
    try {
      const p = join(drv.home, "small.txt");
      writeFileSync(p, "small\n");
      await openFile(drv, p, 6);
      await drv.press("x");
      await settled(drv);
      await drv.evaluate(`${call} window.__busy.catch(() => {}); return true;`);
      await sleep(200);
      print(`close request to question, ${what}: ${shown(await closeToQuestion(drv))}`);
    } finally {
      drv.kill();
      await drv.stop().catch(() => {});
    }
  }
}

// Milliseconds from a key sent to the frame painted after its keydown.
async function keyToFrame(drv, key) {
  await drv.evaluate(`window.__painted = new Promise((resolve) => {
      window.addEventListener("keydown", () => requestAnimationFrame(() => setTimeout(() => resolve(Date.now()), 0)), { once: true, capture: true });
    });
    return true;`);
  const sent = Date.now();
  await drv.press(key);
  return (await drv.evaluate("return await window.__painted")) - sent;
}

if (parts.includes("folder")) {
  const drv = await start();
  try {
    const root = join(drv.home, "tree");
    const big = join(root, "big");
    mkdirSync(big, { recursive: true });
    for (let i = 0; i < 50000; i++) writeFileSync(join(big, `f${String(i).padStart(5, "0")}.txt`), "");
    const p = join(drv.home, "notes.txt");
    writeFileSync(p, "notes\n");
    await openFile(drv, p, 6);
    await drv.evaluate("await window.__zelvoraTest.run('openFolder', args[0]); return true;", root);
    await until("the root folder's row", () => drv.evaluate(`return [...document.querySelectorAll(".dock .trow-name")].some((n) => n.textContent === "big")`), 60000);
    const listing = await drv.evaluate(`const t = performance.now(); await window.__ZELVORA_SHELL__.invoke("list_dir", { path: args[0] }); return performance.now() - t;`, big);
    const r = await drv.evaluate(`const row = [...document.querySelectorAll(".dock .trow")].find((r) => r.textContent === "big");
      const t = performance.now();
      row.click();
      // The folder's first entry, one level in.
      while (!document.querySelector(".dock .trow[style*='padding-left: 20px']")) await new Promise((r) => setTimeout(r, 5));
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      return { ms: performance.now() - t, rows: document.querySelectorAll(".dock .trow").length };`);
    print(`50,000-entry folder: list_dir ${listing.toFixed(0)} ms; click to its rows drawn ${r.ms.toFixed(0)} ms, ${r.rows} rows in the page`);
    await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); return true;`);
    const keys = [];
    for (let i = 0; i < 8; i++) {
      keys.push(await keyToFrame(drv, "k"));
      await sleep(150);
    }
    const sorted = keys.sort((a, b) => a - b);
    print(`keys with the 50,000 rows expanded: median ${sorted[sorted.length >> 1]} ms, max ${sorted.at(-1)} ms`);
  } finally {
    await drv.stop().catch(() => {});
  }
}

if (parts.includes("keys")) {
  for (let run = 0; run < 3; run++) {
    const drv = await start();
    try {
      const p = join(drv.home, "small.ts");
      const text = "export const total = (a: number, b: number): number => a + b;\n";
      writeFileSync(p, text);
      const t0 = Date.now();
      await openFile(drv, p, text.length);
      const shownAfter = Date.now() - t0;
      const keys = [];
      // Typed as a user does, each well within the 400 ms that make one undo step.
      for (const k of "abcde") {
        keys.push(await keyToFrame(drv, k));
        await sleep(150);
      }
      print(`first keys into a one-line .ts file, run ${run + 1} (shown ${shownAfter} ms after the window was up): ${keys.join(", ")} ms`);
    } finally {
      await drv.stop().catch(() => {});
    }
  }
}
