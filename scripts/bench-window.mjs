// The window benchmark's driver (run by bench-window.sh under Xvfb): for each shell and size a new
// program opens the file through the page's test hooks, then key presses are timed from their
// keydown to the frame painted after them, in the page's own clock. The open time runs from the
// open call to the first frame painted with the text drawn. A 3,000-line file with an emoji on
// every line is measured beside the ASCII one (ZEL_BENCH_EMOJI=0 leaves it out).
// Usage: node bench-window.mjs BUILD_DIR
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, until } from "./suites/desktop/driver.mjs";

const [build] = process.argv.slice(2);
const SIZES = (process.env.ZEL_BENCH_SIZES ?? "1000 3000 10000 100000").split(/\s+/).map(Number);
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

async function measure(drv, lines, emoji) {
  const opened = await open(drv, lines, emoji);
  const middle = await drv.evaluate(`const v = document.querySelector(".ed-ta").value; let at = 0;
    for (let n = 0; n < args[0]; n++) at = v.indexOf("\\n", at) + 1;
    return at;`, Math.floor(lines / 2));
  await caret(drv, middle);
  const n = samples(lines);
  const chars = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (let i = 0; i < 5; i++) await timedPress(drv, chars[i]);
  const typing = [];
  for (let i = 0; i < n.typing; i++) typing.push(await timedPress(drv, chars[i % chars.length]));
  await caret(drv, 0);
  const paging = [];
  for (let i = 0; i < n.paging; i++) paging.push(await timedPress(drv, "PageDown"));
  return { open: { median: opened, p95: opened }, typing: stats(typing), paging: stats(paging) };
}

const results = {};
for (const [shell, dir] of SHELLS.filter(([s]) => !process.env.ZEL_BENCH_ONLY || s === process.env.ZEL_BENCH_ONLY)) {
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
