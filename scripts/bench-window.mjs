// The window benchmark's driver (run by bench-window.sh under Xvfb): for each shell and size a new
// program opens the file through the page's test hooks, then key presses are timed from their
// keydown to the frame painted after them, in the page's own clock. The open time runs from the
// open call to the first frame painted with the text drawn. A 3,000-line file with an emoji on
// every line is measured beside the ASCII one (ZEL_BENCH_EMOJI=0 leaves it out). Two more tables: the
// long tasks of the page's thread while typing with analysis on (ZEL_BENCH_LONG=0 leaves it out), and
// the memory of the program's processes with a 10 MB log open (ZEL_BENCH_MEMORY=0 leaves it out).
// Usage: node bench-window.mjs BUILD_DIR
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, sleep, until } from "./suites/desktop/driver.mjs";

const [build] = process.argv.slice(2);
const SIZES = (process.env.ZEL_BENCH_SIZES ?? "1000 3000 10000 100000").split(/\s+/).filter(Boolean).map(Number);
const SHELLS = [
  ["qt", join(build, "zelvora-desktop/app")],
  ["webkitgtk", join(build, "webkitgtk/zelvora-desktop/app")],
];
// Fewer samples where one press takes seconds.
const samples = (lines) => (lines >= 100_000 ? { typing: 20, paging: 15 } : { typing: 60, paging: 40 });

const EMOJI = "\u{1f600}";
const EMOJI_LINES = 3000;

async function open(drv, lines, emoji) {
  const path = join(drv.home, `big-${lines}${emoji ? "-emoji" : ""}.ts`);
  const mark = emoji ? ` ${EMOJI}` : "";
  const text = Array.from({ length: lines }, (_, i) => `  const value${i} = compute(${i}, "item ${i}${mark}"); // line ${i}`).join("\n");
  writeFileSync(path, text + "\n");
  await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
  // In the page's clock: from the open call to the frame after the text area and the colour layer hold the text.
  const ms = await drv.evaluate(`const t0 = performance.now();
    await window.__zelvoraTest.run("openPath", args[0]);
    for (;;) {
      const ta = document.querySelector(".ed-ta");
      const hl = document.querySelector(".ed-hl .ed-lc");
      if (ta && ta.value.length === args[1] && hl && hl.textContent.includes("value1 ")) break;
      await new Promise((r) => setTimeout(r, 5));
    }
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return performance.now() - t0;`, path, text.length + 1);
  await until("the opened text", () => drv.evaluate(`const ta = document.querySelector(".ed-ta"); return !!ta && ta.value.length === args[0];`, text.length + 1), 60000);
  return ms;
}

// The caret at offset `at`, the editor following it as after a key.
async function caret(drv, at) {
  await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(args[0], args[0]); return true;`, at);
  await drv.press("ArrowRight");
  await drv.press("ArrowLeft");
  await until("the caret", () => drv.evaluate(`const ta = document.querySelector(".ed-ta");
    return document.activeElement === ta && ta.selectionStart === args[0];`, at));
}

async function timedPress(drv, key) {
  await drv.evaluate(`window.__t = new Promise((resolve) => {
      window.addEventListener("keydown", () => {
        const t0 = performance.now();
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
      }, { once: true, capture: true });
    });
    return true;`);
  await drv.press(key);
  return drv.evaluate("return await window.__t");
}

function stats(list) {
  const sorted = [...list].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95) };
}

// Key presses timed with the caret at the start of the text area's middle line, after five unmeasured.
async function typeInTheMiddle(drv, lines, count) {
  const middle = await drv.evaluate(`const v = document.querySelector(".ed-ta").value; let at = 0;
    for (let n = 0; n < args[0]; n++) at = v.indexOf("\\n", at) + 1;
    return at;`, Math.floor(lines / 2));
  await caret(drv, middle);
  const chars = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (let i = 0; i < 5; i++) await timedPress(drv, chars[i]);
  const typing = [];
  for (let i = 0; i < count; i++) typing.push(await timedPress(drv, chars[i % chars.length]));
  return stats(typing);
}

async function measure(drv, lines, emoji) {
  const opened = await open(drv, lines, emoji);
  const n = samples(lines);
  const typing = await typeInTheMiddle(drv, lines, n.typing);
  await caret(drv, 0);
  const paging = [];
  for (let i = 0; i < n.paging; i++) paging.push(await timedPress(drv, "PageDown"));
  const out = { open: { median: opened, p95: opened }, typing, paging: stats(paging) };
  if (ALONE && lines <= ALONE_MAX_LINES) out.alone = await typingAlone(drv, lines, n.typing);
  return out;
}

// The floor the engine sets: the page's body replaced by one text area of the editor's style holding
// the same text, typed into at the same place (ZEL_BENCH_ALONE=0 leaves it out).
const ALONE = process.env.ZEL_BENCH_ALONE !== "0";
const ALONE_MAX_LINES = 10_000;

async function typingAlone(drv, lines, samples) {
  await showTextAreaAlone(drv);
  return typeInTheMiddle(drv, lines, samples);
}

async function showTextAreaAlone(drv, textOf = 'document.querySelector(".ed-ta").value') {
  await drv.evaluate(`const text = ${textOf};
    document.body.replaceChildren();
    const main = document.createElement("div");
    main.className = "ed-main";
    main.style.cssText = "position: absolute; inset: 0";
    const ta = document.createElement("textarea");
    ta.className = "ed-text ed-ta";
    ta.wrap = "off";
    ta.spellcheck = false;
    main.appendChild(ta);
    document.body.appendChild(main);
    ta.value = text;
    return true;`);
}

// The dock's cost per key: one file of 5,000 symbols typed into with the dock closed, with a folder
// of 5,000 entries expanded in the Files panel, and with the file's Outline shown.
const DOCK_ENTRIES = 5000;
const DOCK_STATES = ["dock closed", `folder of ${DOCK_ENTRIES.toLocaleString("en")} expanded`, `outline of ${DOCK_ENTRIES.toLocaleString("en")} symbols`];

const inPage = (drv, body, ...args) => drv.evaluate(body, ...args);
const railTo = (drv, title) => inPage(drv, `document.querySelector('.rail .rl[title="' + args[0] + '"]').click(); return true;`, title);
const dockHead = (drv) => inPage(drv, `return document.querySelector(".dock .dock-head")?.firstChild?.textContent ?? null`);

async function typingCost(drv, n) {
  const chars = "abcdefghijklmnopqrstuvwxyz";
  for (let i = 0; i < 5; i++) await timedPress(drv, chars[i]);
  const list = [];
  for (let i = 0; i < n; i++) list.push(await timedPress(drv, chars[i % chars.length]));
  return stats(list);
}

async function measureDock(drv) {
  const folder = join(drv.home, "dock-bench");
  mkdirSync(join(folder, "many"), { recursive: true });
  for (let i = 0; i < DOCK_ENTRIES; i++) writeFileSync(join(folder, "many", `entry-${String(i).padStart(5, "0")}.txt`), "");
  const path = join(drv.home, "symbols.ts");
  const text = Array.from({ length: DOCK_ENTRIES }, (_, i) => `function symbol${i}(a: number) { return a + ${i}; }`).join("\n") + "\n";
  writeFileSync(path, text);
  await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
  await drv.evaluate("await window.__zelvoraTest.run('openPath', args[0]); return true;", path);
  await until("the opened text", () => inPage(drv, `return document.querySelector(".ed-ta")?.value.length === args[0]`, text.length), 60000);
  const out = {};
  const n = 40;
  // Dock closed: the Files panel's switch closes the dock it shows.
  if ((await dockHead(drv)) === "Files") await railTo(drv, "Files");
  await until("the dock closed", async () => (await dockHead(drv)) === null);
  await caret(drv, Math.floor(text.length / 2));
  out[DOCK_STATES[0]] = await typingCost(drv, n);
  await drv.evaluate("await window.__zelvoraTest.run('openFolder', args[0]); return true;", folder);
  await until("the folder listed", () => inPage(drv, `return [...document.querySelectorAll(".dock-body .trow-name")].some((e) => e.textContent === "many")`));
  await inPage(drv, `[...document.querySelectorAll(".dock-body .trow")].find((r) => r.textContent === "many").click(); return true;`);
  // The dock draws only the rows in view: the folder is expanded once its first entry is drawn and
  // the list is as tall as all its rows.
  await until("the folder expanded", () => inPage(drv, `const body = document.querySelector(".dock-body");
    const first = [...body.querySelectorAll(".trow")].find((r) => r.textContent === "entry-00000.txt");
    return !!first && body.scrollHeight / first.getBoundingClientRect().height > args[0];`, DOCK_ENTRIES), 60000);
  await caret(drv, Math.floor(text.length / 2));
  out[DOCK_STATES[1]] = await typingCost(drv, n);
  await railTo(drv, "Outline");
  await until("the outline", () => inPage(drv, `return document.querySelector(".dock .dock-head")?.textContent === "Outline" && !!document.querySelector(".dock-body .trow")`), 60000);
  await caret(drv, Math.floor(text.length / 2));
  out[DOCK_STATES[2]] = await typingCost(drv, n);
  return out;
}

// Long tasks while typing with analysis on: 100 keys into a 5,000-line TypeScript file, in runs of ten
// with a pause after each long enough for both analysis stages, then the same keys into a text area
// alone holding the text. Counted from the first key to a second after the last: the engine's
// long-task entries over 100 ms (Qt WebEngine only), and on both a timer due every 10 ms that fired
// over 100 ms late (a task that long held it).
const LONG = process.env.ZEL_BENCH_LONG !== "0";
const LONG_LINES = 5000;
const LONG_KEYS = 100;
const LONG_OVER_MS = 100;

const watchLongTasks = (drv) =>
  drv.evaluate(`window.__long?.stop();
    const w = { tasks: null, longestTask: 0, late: 0, latest: 0, on: true };
    let observer = null;
    if (PerformanceObserver.supportedEntryTypes?.includes("longtask")) {
      w.tasks = 0;
      observer = new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          if (!w.on) return;
          if (e.duration > args[0]) w.tasks++;
          w.longestTask = Math.max(w.longestTask, e.duration);
        }
      });
      observer.observe({ type: "longtask" });
    }
    let due = performance.now() + 10;
    const beat = () => {
      if (!w.on) return;
      const now = performance.now();
      if (now - due > args[0]) w.late++;
      w.latest = Math.max(w.latest, now - due);
      due = now + 10;
      setTimeout(beat, 10);
    };
    setTimeout(beat, 10);
    w.stop = () => { w.on = false; observer?.disconnect(); };
    window.__long = w;
    return true;`, LONG_OVER_MS);

async function typeWatched(drv, at) {
  await caret(drv, at);
  await watchLongTasks(drv);
  const chars = "abcdefghijklmnopqrstuvwxyz";
  for (let i = 0; i < LONG_KEYS; i++) {
    await timedPress(drv, chars[i % chars.length]);
    if (i % 10 === 9) await sleep(700);
  }
  await sleep(1000);
  return drv.evaluate(`const w = window.__long; w.stop();
    return { tasks: w.tasks, longestTask: w.longestTask, late: w.late, latest: w.latest };`);
}

async function measureLongTasks(drv) {
  await open(drv, LONG_LINES, false);
  const middle = await drv.evaluate(`const v = document.querySelector(".ed-ta").value; let at = 0;
    for (let n = 0; n < args[0]; n++) at = v.indexOf("\\n", at) + 1;
    return at;`, Math.floor(LONG_LINES / 2));
  const page = await typeWatched(drv, middle);
  await showTextAreaAlone(drv);
  const alone = await typeWatched(drv, middle);
  return { page, alone };
}

// Memory of the program's processes (their proportional set sizes summed) at rest with the sample
// tab, and after a 10 MB log is opened and drawn and the page has been idle a while.
const MEMORY = process.env.ZEL_BENCH_MEMORY !== "0";
const LOG_MB = 10;

function pssBytes(drv) {
  let kib = 0;
  for (const p of drv.ownProcesses()) {
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${p.pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
    } catch {}
  }
  return kib * 1024;
}

// The last of a few samples a second apart, once the page has been idle: collected garbage shows late.
async function settledPss(drv, idleMs) {
  await sleep(idleMs);
  let last = 0;
  for (let i = 0; i < 3; i++, await sleep(1000)) last = pssBytes(drv);
  return last;
}

function logText() {
  const lines = [];
  for (let i = 0, size = 0; size < LOG_MB * 1024 * 1024; i++) {
    const line = `2024-05-01T12:${String(Math.floor(i / 60) % 60).padStart(2, "0")}:${String(i % 60).padStart(2, "0")}.${String(i % 1000).padStart(3, "0")} INFO worker-${i % 16} request ${i} handled in ${i % 997} ms status=200 path=/api/items/${i}`;
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n") + "\n";
}

async function measureMemory(drv) {
  await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
  const rest = await settledPss(drv, 5000);
  const path = join(drv.home, "big.log");
  const text = logText();
  writeFileSync(path, text);
  const t0 = Date.now();
  await drv.evaluate("window.__zelvoraTest.run('openPath', args[0]); return true;", path);
  await until("the log drawn", () => drv.evaluate(`const ta = document.querySelector(".ed-ta");
    return !!ta && ta.value.length === args[0] && !!document.querySelector(".ed-hl .ed-lc")?.textContent.includes("worker-");`, text.length), 600000);
  const openMs = Date.now() - t0;
  const opened = await settledPss(drv, 10000);
  return { rest, opened, text: text.length, openMs };
}

// The floor the engine sets: a new program at rest, then its page's body replaced by a text area
// alone holding the same text (handed to the page in pieces, as no file is read).
async function measureMemoryAlone(drv) {
  await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
  const rest = await settledPss(drv, 5000);
  const text = logText();
  const piece = 1 << 20;
  await drv.evaluate("window.__pieces = []; return true;");
  for (let at = 0; at < text.length; at += piece) await drv.evaluate("window.__pieces.push(args[0]); return true;", text.slice(at, at + piece));
  await showTextAreaAlone(drv, "window.__pieces.join('')");
  await drv.evaluate("window.__pieces = null; return true;");
  const opened = await settledPss(drv, 10000);
  return { rest, opened, text: text.length };
}

const results = {};
const dock = {};
const long = {};
const memory = {};
const memoryAlone = {};
for (const [shell, dir] of SHELLS.filter(([s]) => !process.env.ZEL_BENCH_ONLY || s === process.env.ZEL_BENCH_ONLY)) {
  if (process.env.ZEL_BENCH_DOCK !== "0") {
    const drv = await launch({ shell, app: join(dir, "zelvora"), tools: dir, dist: join(dir, "web-dist"), home: process.env.HOME });
    try {
      dock[shell] = await measureDock(drv);
      console.error(`${shell} dock: ${JSON.stringify(dock[shell])}`);
    } finally {
      await drv.stop();
    }
  }
  for (const [on, what, fn, into] of [
    [LONG, "long tasks", measureLongTasks, long],
    [MEMORY, "memory", measureMemory, memory],
    [MEMORY, "memory alone", measureMemoryAlone, memoryAlone],
  ]) {
    if (!on) continue;
    const drv = await launch({ shell, app: join(dir, "zelvora"), tools: dir, dist: join(dir, "web-dist"), home: process.env.HOME });
    try {
      into[shell] = await fn(drv);
      console.error(`${shell} ${what}: ${JSON.stringify(into[shell])}`);
    } finally {
      await drv.stop();
    }
  }
  const runs = SIZES.map((lines) => [lines, false]);
  if (process.env.ZEL_BENCH_EMOJI !== "0") runs.push([EMOJI_LINES, true]);
  for (const [lines, emoji] of runs) {
    const drv = await launch({ shell, app: join(dir, "zelvora"), tools: dir, dist: join(dir, "web-dist"), home: process.env.HOME });
    const key = `${shell} ${lines}${emoji ? " emoji" : ""}`;
    try {
      results[key] = await measure(drv, lines, emoji);
      console.error(`${key} lines: ${JSON.stringify(results[key])}`);
    } finally {
      await drv.stop();
    }
  }
}

// A shell left out by ZEL_BENCH_ONLY shows dashes.
const f = (ms) => (ms === undefined ? "-" : ms.toFixed(1)).padStart(8);
const r = (a, b) => (a === undefined || b === undefined ? "-" : `${(a / b).toFixed(1)}x`).padStart(8);
console.log("Key press to painted frame, ms (the workbench in the real window, Xvfb, software rendering)");
console.log(`${"".padEnd(22)}${"Qt WebEngine".padStart(18)}${"WebKitGTK".padStart(18)}${"WebKitGTK / Qt".padStart(18)}`);
console.log(`${"".padEnd(22)}${"median".padStart(10)}${"p95".padStart(8)}${"median".padStart(10)}${"p95".padStart(8)}${"median".padStart(10)}${"p95".padStart(8)}`);
const rows = [...SIZES.map((lines) => [lines, ""]), ...(process.env.ZEL_BENCH_EMOJI !== "0" ? [[EMOJI_LINES, " emoji"]] : [])];
const KINDS = { open: "open", typing: "typing", paging: "Page Down" };
for (const kind of Object.keys(KINDS)) {
  for (const [lines, sfx] of rows) {
    const q = results[`qt ${lines}${sfx}`]?.[kind] ?? {}, w = results[`webkitgtk ${lines}${sfx}`]?.[kind] ?? {};
    const label = `${KINDS[kind]} ${lines.toLocaleString("en")}${sfx}`;
    console.log(`${label.padEnd(22)}  ${f(q.median)}${f(q.p95)}  ${f(w.median)}${f(w.p95)}  ${r(w.median, q.median)}${r(w.p95, q.p95)}`);
  }
}
if (process.env.ZEL_BENCH_EMOJI !== "0") {
  // The emoji file against the ASCII one of the same size, where both were measured.
  console.log(`\nEmoji / ASCII at ${EMOJI_LINES.toLocaleString("en")} lines (medians)`);
  for (const shell of ["qt", "webkitgtk"]) {
    const e = results[`${shell} ${EMOJI_LINES} emoji`], a = results[`${shell} ${EMOJI_LINES}`];
    if (!e || !a) continue;
    console.log(`${shell.padEnd(12)}${Object.keys(KINDS).map((k) => `${KINDS[k]} ${(e[k].median / a[k].median).toFixed(2)}x`).join("   ")}`);
  }
}

if (ALONE) {
  // What the page adds to the engine's own text area, key for key.
  console.log("\nTyping, ms: the workbench against a text area alone with the same text (medians, then p95)");
  console.log(`${"".padEnd(26)}${"Qt WebEngine".padStart(26)}${"WebKitGTK".padStart(26)}`);
  console.log(`${"".padEnd(26)}${["page", "alone", "ratio", "page", "alone", "ratio"].map((h, i) => h.padStart(i % 3 === 0 ? 10 : 8)).join("")}`);
  for (const q of ["median", "p95"]) {
    for (const [lines, sfx] of rows.filter(([l]) => l <= ALONE_MAX_LINES)) {
      const cells = ["qt", "webkitgtk"].map((sh) => {
        const m = results[`${sh} ${lines}${sfx}`];
        return `  ${f(m?.typing[q])}${f(m?.alone?.[q])}${r(m?.typing[q], m?.alone?.[q])}`;
      });
      console.log(`${`typing ${lines.toLocaleString("en")}${sfx} ${q}`.padEnd(26)}${cells.join("")}`);
    }
  }
  for (const shell of ["qt", "webkitgtk"]) {
    const e = results[`${shell} ${EMOJI_LINES} emoji`]?.alone, a = results[`${shell} ${EMOJI_LINES}`]?.alone;
    if (e && a) console.log(`${shell}: emoji / ASCII in the text area alone ${(e.median / a.median).toFixed(2)}x`);
  }
}

if (Object.keys(dock).length) {
  console.log("");
  console.log(`Typing into a file of ${DOCK_ENTRIES.toLocaleString("en")} symbols, ms, and the ratio to the same key with the dock closed`);
  console.log(`${"".padEnd(30)}${"Qt WebEngine".padStart(26)}${"WebKitGTK".padStart(26)}`);
  console.log(`${"".padEnd(30)}${"median".padStart(10)}${"p95".padStart(8)}${"ratio".padStart(8)}${"median".padStart(10)}${"p95".padStart(8)}${"ratio".padStart(8)}`);
  for (const state of DOCK_STATES) {
    const cells = ["qt", "webkitgtk"].map((sh) => {
      const d = dock[sh];
      const ratio = d ? `${(d[state].median / d[DOCK_STATES[0]].median).toFixed(2)}x` : "-";
      return `  ${f(d?.[state].median)}${f(d?.[state].p95)}${ratio.padStart(8)}`;
    });
    console.log(`${state.padEnd(30)}${cells.join("")}`);
  }
}

if (Object.keys(long).length) {
  console.log("");
  console.log(`Typing ${LONG_KEYS} keys into a ${LONG_LINES.toLocaleString("en")}-line TypeScript file with analysis on: tasks of the page's thread over ${LONG_OVER_MS} ms`);
  console.log(`${"".padEnd(30)}${"Qt WebEngine".padStart(32)}${"WebKitGTK".padStart(32)}`);
  console.log(`${"".padEnd(30)}${["long tasks", "longest", "late timers", "latest"].map((h) => h.padStart(12)).join("")}${["late timers", "latest"].map((h) => h.padStart(16)).join("")}`);
  for (const who of ["page", "alone"]) {
    const q = long.qt?.[who], w = long.webkitgtk?.[who];
    const n = (v) => String(v ?? "-").padStart(12);
    const label = who === "page" ? "the workbench" : "a text area alone";
    console.log(`${label.padEnd(30)}${n(q?.tasks)}${f(q?.longestTask).padStart(12)}${n(q?.late)}${f(q?.latest).padStart(12)}${String(w?.late ?? "-").padStart(16)}${f(w?.latest).padStart(16)}`);
  }
}

if (Object.keys(memory).length) {
  console.log("");
  console.log(`Memory of the program's processes (PSS), MB: at rest, with a ${LOG_MB} MB log open, and the growth per MB of text;`);
  console.log("then a text area alone holding the same text in a page of its own (the engine's floor)");
  console.log(`${"".padEnd(22)}${"at rest".padStart(10)}${"log open".padStart(10)}${"growth".padStart(10)}${"per MB".padStart(10)}${"open, s".padStart(10)}`);
  const mb = (b) => (b / 1024 / 1024).toFixed(0).padStart(10);
  for (const shell of ["qt", "webkitgtk"]) {
    for (const [label, m] of [[shell, memory[shell]], [`${shell} alone`, memoryAlone[shell]]]) {
      if (!m) continue;
      const open = m.openMs === undefined ? "-" : (m.openMs / 1000).toFixed(1);
      console.log(`${label.padEnd(22)}${mb(m.rest)}${mb(m.opened)}${mb(m.opened - m.rest)}${`${((m.opened - m.rest) / m.text).toFixed(1)}x`.padStart(10)}${open.padStart(10)}`);
    }
  }
}
