// The reply benchmark's driver (run by bench-reply.sh under Xvfb): for each shell a new program is
// started and the page calls read_file through its bridge on files of several sizes; each row is
// the median time in the page's clock from the call to its settled promise, and the reply's size.
// The last row opens a plain-text file in the workbench: from the open call to the frame painted
// with the text drawn. A second table gives the longest the page's thread was held during a call,
// with large replies read as the page reads them and then parsed on the page's thread.
// Usage: node bench-reply.mjs BUILD_DIR
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, until } from "./suites/desktop/driver.mjs";

const [build] = process.argv.slice(2);
const SHELLS = [
  ["qt", join(build, "zelvora-desktop/app")],
  ["webkitgtk", join(build, "webkitgtk/zelvora-desktop/app")],
];
const RUNS = Number(process.env.ZEL_BENCH_RUNS || 7);

// name, file name, text
const line = (i) => `  const value${i} = compute(${i}, "item ${i}"); // line ${i}`;
const lines = (n, f = line) => Array.from({ length: n }, (_, i) => f(i)).join("\n") + "\n";
const FILES = [
  ["small TypeScript (100 lines)", "small.ts", lines(100)],
  ["TypeScript 10,000 lines", "mid.ts", lines(10_000)],
  ["TypeScript 100,000 lines", "big.ts", lines(100_000)],
  ["plain text 1 MB", "one.txt", ("x".repeat(99) + "\n").repeat(10_000)],
  ["plain text 5 MB", "five.txt", ("line of plain text with \"quotes\" and \\ slashes " + "x".repeat(49) + "\n").repeat(50_000)],
];
const OPEN = ["open a 5 MB plain-text file", "five.txt"];

// Each call's time, and the longest the page's thread was held meanwhile: the largest gap between
// the turns of a timer that runs again as soon as it can.
async function readTimes(drv, path) {
  return drv.evaluate(`const times = [], holds = [], sizes = [];
    for (let i = 0; i < args[1]; i++) {
      let last = performance.now(), held = 0, on = true;
      const turn = () => {
        const now = performance.now();
        held = Math.max(held, now - last);
        last = now;
        if (on) setTimeout(turn, 0);
      };
      setTimeout(turn, 0);
      const t0 = performance.now();
      const r = await window.__ZELVORA_SHELL__.invoke("read_file", { path: args[0] });
      times.push(performance.now() - t0);
      on = false;
      await new Promise((done) => setTimeout(done, 20));
      holds.push(held);
      sizes.push(JSON.stringify(r).length);
    }
    return { times, holds, sizes };`, path, RUNS);
}

// One file's medians; every call's figures go to the log. A reply highlighted within its time budget
// is larger than one given up to plain rows.
async function readRow(drv, label, path) {
  const { times, holds, sizes } = await readTimes(drv, path);
  const ms = (list) => list.map((t) => t.toFixed(0)).join(" ");
  console.error(`${label}: ${ms(times)} ms, held ${ms(holds)} ms, reply ${sizes.join(" ")} characters`);
  return { median: median(times), hold: median(holds), size: median(sizes) };
}

async function openTime(drv, path, length) {
  return drv.evaluate(`const t0 = performance.now();
    await window.__zelvoraTest.run("openPath", args[0]);
    for (;;) {
      const ta = document.querySelector(".ed-ta");
      if (ta && ta.value.length === args[1] && document.querySelector(".ed-hl .ed-lc")) break;
      await new Promise((r) => setTimeout(r, 5));
    }
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return performance.now() - t0;`, path, length);
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const results = {};
for (const [shell, dir] of SHELLS.filter(([s]) => !process.env.ZEL_BENCH_ONLY || s === process.env.ZEL_BENCH_ONLY)) {
  const drv = await launch({ shell, app: join(dir, "zelvora"), tools: dir, dist: join(dir, "web-dist"), home: process.env.HOME });
  try {
    await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
    for (const [name, file, text] of FILES) {
      const path = join(drv.home, file);
      writeFileSync(path, text);
      results[`${shell} ${name}`] = await readRow(drv, `${shell} ${name}`, path);
    }
    const text = FILES.find(([, f]) => f === OPEN[1])[2];
    const ms = await openTime(drv, join(drv.home, OPEN[1]), text.length);
    results[`${shell} ${OPEN[0]}`] = { median: ms };
    console.error(`${shell} ${OPEN[0]}: ${ms.toFixed(0)} ms`);
    // The same calls with large replies parsed on the page's thread, as the bridge does without a reader.
    const unset = await drv.evaluate(`const S = window.__ZELVORA_SHELL__;
      if (!S.readLargeRepliesWith) return false;
      S.readLargeRepliesWith(null);
      return true;`);
    // A program built before the page had a reader parses them there already.
    for (const [name, file] of unset ? FILES : []) {
      const r = await readRow(drv, `${shell} ${name}, parsed on the page's thread`, join(drv.home, file));
      Object.assign(results[`${shell} ${name}`], { pageMedian: r.median, pageHold: r.hold });
    }
  } finally {
    await drv.stop();
  }
}

const f = (ms) => (ms === undefined ? "-" : ms.toFixed(1)).padStart(10);
console.log("read_file from the call in the page to its settled reply, ms (medians; the real window, Xvfb)");
console.log(`${"".padEnd(32)}${"reply MB".padStart(10)}${"Qt".padStart(10)}${"WebKitGTK".padStart(10)}${"Qt / WebKitGTK".padStart(16)}`);
for (const [name] of [...FILES, OPEN]) {
  const q = results[`qt ${name}`], w = results[`webkitgtk ${name}`];
  const size = (q ?? w)?.size;
  const ratio = q && w ? `${(q.median / w.median).toFixed(2)}x` : "-";
  console.log(`${name.padEnd(32)}${(size === undefined ? "" : (size / 1e6).toFixed(2)).padStart(10)}${f(q?.median)}${f(w?.median)}${ratio.padStart(16)}`);
}

console.log("");
console.log("the longest the page's thread was held during one read_file, ms (medians): large replies read in the worker / parsed on the page's thread");
console.log(`${"".padEnd(32)}${"Qt".padStart(18)}${"page / worker".padStart(15)}${"WebKitGTK".padStart(18)}${"page / worker".padStart(15)}`);
const pair = (r) => (r ? `${r.hold.toFixed(0)} / ${r.pageHold?.toFixed(0) ?? "-"}` : "-").padStart(18);
const over = (r) => (r?.pageHold !== undefined ? `${(r.pageHold / r.hold).toFixed(1)}x` : "-").padStart(15);
for (const [name] of FILES) {
  const q = results[`qt ${name}`], w = results[`webkitgtk ${name}`];
  console.log(`${name.padEnd(32)}${pair(q)}${over(q)}${pair(w)}${over(w)}`);
}
console.log("");
console.log("read_file from the call to its settled reply with large replies parsed on the page's thread, ms (medians)");
for (const [name] of FILES) {
  const q = results[`qt ${name}`], w = results[`webkitgtk ${name}`];
  console.log(`${name.padEnd(32)}${f(q?.pageMedian)}${f(w?.pageMedian)}`);
}
