/**
 * tsDiagnostics in headless chromium: a page holding only the service, timed on 1,000- and
 * 5,000-line modules after one-character edits. Prints per-call times.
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
  await s.close();
}, 600_000);
