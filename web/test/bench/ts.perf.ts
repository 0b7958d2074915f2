/**
 * tsDiagnostics in headless chromium: a page holding only the service, timed on 1,000- and
 * 5,000-line modules after one-character edits. Prints per-call times, and for the check in
 * slices the longest slice and the time to the findings.
 */
import { join } from "node:path";
import { afterAll, beforeAll, it } from "vitest";
import { freshContext, closeSharedBrowser } from "../browser/browser";
import { buildAndServe, type Served } from "../browser/serve";
import { timeTsDiagnostics, tsFixture } from "./ts-bench.mjs";

let page: Served;
beforeAll(async () => {
  page = await buildAndServe({
    configFile: false,
    root: join(import.meta.dirname, "ts-page"),
    base: "./",
    build: { target: "chrome102", chunkSizeWarningLimit: 20_000 },
  });
}, 120_000);
afterAll(async () => {
  await closeSharedBrowser();
  await page?.close();
});

it("times tsDiagnostics per call", async () => {
  const s = await freshContext();
  await s.page.goto(page.url);
  await s.page.waitForFunction(() => "tsDiagnostics" in window);
  for (const lines of [1000, 5000]) {
    const r: Awaited<ReturnType<typeof timeTsDiagnostics>> = await s.page.evaluate(
      `(${timeTsDiagnostics})(${JSON.stringify(tsFixture(lines))}, 20)`,
    );
    console.log(
      `tsDiagnostics ${lines} lines (headless chromium): median=${r.median.toFixed(1)} ms p95=${r.p95.toFixed(1)} ms ` +
        `first call=${r.first.toFixed(0)} ms findings=${r.findings}`,
    );
  }
  // The same one-character edits, checked in 8 ms slices, as where the engine cannot tell of keys.
  for (const lines of [1000, 5000]) {
    const r: { longest: number[]; total: number[]; slices: number } = await s.page.evaluate(
      `(() => {
        const text = ${JSON.stringify(tsFixture(lines))};
        const mid = text.indexOf("\\n", text.length >> 1);
        const out = { longest: [], total: [], slices: 0 };
        for (let i = 0; i < 25; i++) {
          const r = window.timeSlices("typescript", text.slice(0, mid) + (i % 2 ? " " : "") + text.slice(mid), 8);
          if (i < 5) continue;
          out.longest.push(r.longest);
          out.total.push(r.total);
          out.slices = r.slices;
        }
        return out;
      })()`,
    );
    const med = (v: number[]) => [...v].sort((a, b) => a - b)[v.length >> 1].toFixed(1);
    const max = (v: number[]) => Math.max(...v).toFixed(1);
    console.log(
      `tsDiagnostics in 8 ms slices ${lines} lines (headless chromium): longest slice median=${med(r.longest)} ms max=${max(r.longest)} ms; ` +
        `to the findings median=${med(r.total)} ms in ${r.slices} slices`,
    );
  }
  await s.close();
}, 600_000);
