// The real window: page start-up to the first painted editor, the page script's size before and
// after Brotli, tsDiagnostics per call on 1,000 and 5,000 lines after a one-character edit, and a
// key pressed while the check that follows an edit runs: from the key sent to the frame painted
// after it, and to its keydown (the program's and this script's wall clocks are the machine's one
// clock).
// Usage (under a display): node bench-ts-window.mjs SHELL APP_BINARY TOOLS_DIR WEB_DIST_DIR
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { launch, sleep, until } from "./suites/desktop/driver.mjs";
import { timeTsDiagnostics, tsFixture } from "../web/test/bench/ts-bench.mjs";

const [shell, app, tools, dist] = process.argv.slice(2);

// ZEL_BENCH_TS_KEYS=only measures the keys during a check alone.
const keysOnly = process.env.ZEL_BENCH_TS_KEYS === "only";
for (const f of keysOnly ? [] : readdirSync(join(dist, "assets")).filter((n) => /^index-.*\.js$/.test(n))) {
  const raw = readFileSync(join(dist, "assets", f));
  const br = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
  console.log(`page script ${f}: ${(raw.length / 1e6).toFixed(2)} MB, ${(br.length / 1e6).toFixed(2)} MB after Brotli`);
}

const runs = [];
let drv;
for (let i = 0; i < (keysOnly ? 0 : 3); i++) {
  await drv?.stop();
  const t0 = Date.now();
  drv = await launch({ shell, app, tools, dist, home: mkdtempSync(join(tmpdir(), "zel-bench-")) });
  await until("the editor", () => drv.evaluate(`return !!document.querySelector(".ed-ta .ed-ln, .ed-ln")`), 60000);
  const wall = Date.now() - t0;
  const page = await drv.evaluate(`const p = performance.getEntriesByName("first-contentful-paint")[0];
    const n = performance.getEntriesByType("navigation")[0];
    return { fcp: p ? p.startTime : null, dcl: n ? n.domContentLoadedEventEnd : null };`);
  runs.push({ wall, ...page });
}
for (const r of runs) {
  console.log(`start-up (${shell}): program start to editor seen ${r.wall} ms; in the page: DOMContentLoaded ${r.dcl?.toFixed(0)} ms, first contentful paint ${r.fcp?.toFixed(0) ?? "n/a"} ms`);
}
for (const lines of keysOnly ? [] : [1000, 5000]) {
  await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
  const r = await drv.evaluate(timeTsDiagnostics, tsFixture(lines), 20, "tsDiagnostics");
  console.log(`tsDiagnostics ${lines} lines (${shell} window): median=${r.median.toFixed(1)} ms p95=${r.p95.toFixed(1)} ms first call=${r.first.toFixed(0)} ms findings=${r.findings}`);
}
await drv?.stop();

// The page's first stage starts this long after the last edit.
const FIRST_STAGE_MS = 140;

async function openFixture(drv, lines) {
  const path = join(drv.home, `check-${lines}.ts`);
  const text = tsFixture(lines);
  writeFileSync(path, text);
  await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
  await drv.evaluate("await window.__zelvoraTest.run('openPath', args[0]); return true;", path);
  await until("the opened text", () => drv.evaluate(`const ta = document.querySelector(".ed-ta"); return !!ta && ta.value.length === args[0];`, text.length), 60000);
  const middle = text.indexOf("\n", text.length >> 1) + 1;
  await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(args[0], args[0]); return true;`, middle);
}

// Milliseconds from the key sent to the frame painted after its keydown, and to the keydown itself:
// what the key waited for before the page took it (a check running) apart from the editor's work.
async function keyToFrame(drv, key) {
  await drv.evaluate(`window.__painted = new Promise((resolve) => {
      window.addEventListener("keydown", () => {
        const down = Date.now();
        requestAnimationFrame(() => setTimeout(() => resolve([down, Date.now()]), 0));
      }, { once: true, capture: true });
    });
    return true;`);
  const sent = Date.now();
  await drv.press(key);
  const [down, painted] = await drv.evaluate("return await window.__painted");
  return { frame: painted - sent, keydown: down - sent };
}

// A key typed with no check running, then a second one `after` ms after the first one's frame:
// while the check of the first one's edit runs.
async function keyDuringCheck(drv, after) {
  const idle = await keyToFrame(drv, "a");
  await sleep(FIRST_STAGE_MS + after);
  const during = await keyToFrame(drv, "b");
  // Let the check of this edit end before the next sample.
  await sleep(1500);
  return { idle, during };
}

// The longest the page held its thread in the 1.5 s after a key's frame, the first stage and its
// check among it: measured by a chain of zero-delay timers, each gap the wait a key would have had.
async function longestHold(drv) {
  await keyToFrame(drv, "c");
  const gaps = await drv.evaluate(`return await new Promise((resolve) => {
      const end = performance.now() + 1500;
      let last = performance.now();
      let most = 0;
      const tick = () => {
        const t = performance.now();
        most = Math.max(most, t - last);
        last = t;
        if (t < end) setTimeout(tick, 0);
        else resolve(Math.round(most));
      };
      setTimeout(tick, 0);
    });`);
  await sleep(500);
  return gaps;
}

const stats = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median=${at(0.5)} ms p95=${at(0.95)} ms max=${sorted[sorted.length - 1]} ms`;
};

for (const lines of [1000, 5000]) {
  // A new program each time: its first check is the first of the page.
  drv = await launch({ shell, app, tools, dist, home: mkdtempSync(join(tmpdir(), "zel-bench-")) });
  await openFixture(drv, lines);
  // Idle time after start-up, as a user reading the file before typing.
  await sleep(5000);
  const first = await keyDuringCheck(drv, 60);
  const later = [];
  for (let i = 0; i < 16; i++) later.push(await keyDuringCheck(drv, [30, 60, 100, 160][i % 4]));
  console.log(`key during the check, ${lines} lines (${shell} window): first check of the page ${first.during.frame} ms; later checks ${stats(later.map((x) => x.during.frame))}`);
  console.log(`key with no check running, ${lines} lines (${shell} window): ${stats(later.map((x) => x.idle.frame))}`);
  console.log(`  of which before the page took the key: during the check ${stats(later.map((x) => x.during.keydown))}; with no check ${stats(later.map((x) => x.idle.keydown))}`);
  const holds = [];
  for (let i = 0; i < 8; i++) holds.push(await longestHold(drv));
  console.log(`longest task in the 1.5 s after an edit, ${lines} lines (${shell} window): ${stats(holds)}`);
  await drv.stop();
}
