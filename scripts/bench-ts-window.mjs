// The real window: page start-up to the first painted editor, the page script's size before and
// after Brotli, and tsDiagnostics per call on 1,000 and 5,000 lines after a one-character edit.
// Usage (under a display): node bench-ts-window.mjs SHELL APP_BINARY TOOLS_DIR WEB_DIST_DIR
import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { launch, until } from "./suites/desktop/driver.mjs";
import { timeTsDiagnostics, tsFixture } from "../web/test/bench/ts-bench.mjs";

const [shell, app, tools, dist] = process.argv.slice(2);

for (const f of readdirSync(join(dist, "assets")).filter((n) => /^index-.*\.js$/.test(n))) {
  const raw = readFileSync(join(dist, "assets", f));
  const br = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
  console.log(`page script ${f}: ${(raw.length / 1e6).toFixed(2)} MB, ${(br.length / 1e6).toFixed(2)} MB after Brotli`);
}

const runs = [];
let drv;
for (let i = 0; i < 3; i++) {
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
await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"));
for (const lines of [1000, 5000]) {
  const r = await drv.evaluate(timeTsDiagnostics, tsFixture(lines), 20, "tsDiagnostics");
  console.log(`tsDiagnostics ${lines} lines (${shell} window): median=${r.median.toFixed(1)} ms p95=${r.p95.toFixed(1)} ms first call=${r.first.toFixed(0)} ms findings=${r.findings}`);
}
await drv.stop();
