// The reply benchmark's driver (run by bench-reply.sh under Xvfb): for each shell a new program is
// started and the page calls read_file through its bridge on files of several sizes; each row is
// the median time in the page's clock from the call to its settled promise, and the reply's size.
// The last row opens a plain-text file in the workbench: from the open call to the frame painted
// with the text drawn.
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

async function readTimes(drv, path) {
  return drv.evaluate(`const times = [];
    let size = 0;
    for (let i = 0; i < args[1]; i++) {
      const t0 = performance.now();
      const r = await window.__ZELVORA_SHELL__.invoke("read_file", { path: args[0] });
      times.push(performance.now() - t0);
      size = JSON.stringify(r).length;
    }
    return { times, size };`, path, RUNS);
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
      const { times, size } = await readTimes(drv, path);
      results[`${shell} ${name}`] = { median: median(times), size };
      console.error(`${shell} ${name}: ${times.map((t) => t.toFixed(0)).join(" ")} ms, reply ${size} characters`);
    }
    const text = FILES.find(([, f]) => f === OPEN[1])[2];
    const ms = await openTime(drv, join(drv.home, OPEN[1]), text.length);
    results[`${shell} ${OPEN[0]}`] = { median: ms };
    console.error(`${shell} ${OPEN[0]}: ${ms.toFixed(0)} ms`);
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
