/**
 * tsDiagnostics in headless chromium: a page holding only the service, built as the product builds
 * its script, timed on 1,000- and 5,000-line modules after one-character edits. Prints per-call times.
 */
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Browser } from "playwright-core";
import { build } from "vite";
import { afterAll, beforeAll, it } from "vitest";
import { CHROMIUM } from "../browser/harness";
import { tsFixture } from "./ts-fixture";
import { timeTsDiagnostics } from "./ts-loop";

let outDir = "";
let server: Server;
let browser: Browser;
let url = "";

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), "zel-tsbench-"));
  await build({
    configFile: false,
    root: join(import.meta.dirname, "ts-page"),
    base: "./",
    logLevel: "warn",
    build: { outDir, emptyOutDir: true, target: "chrome102", chunkSizeWarningLimit: 20_000 },
  });
  server = createServer((req, res) => {
    const path = (req.url ?? "/").split("?")[0];
    try {
      const body = readFileSync(join(outDir, path === "/" ? "index.html" : path.replace(/\.\./g, "")));
      res.writeHead(200, { "content-type": path.endsWith(".js") ? "text/javascript" : "text/html" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const addr = server.address();
  url = `http://127.0.0.1:${typeof addr === "object" && addr ? addr.port : 0}/`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking"] });
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

it("times tsDiagnostics per call", async () => {
  const page = await browser.newPage();
  await page.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  await page.goto(url);
  await page.waitForFunction(() => "tsDiagnostics" in window);
  for (const lines of [1000, 5000]) {
    const r = await page.evaluate(timeTsDiagnostics, [tsFixture(lines), 20] as [string, number]);
    console.log(
      `tsDiagnostics ${lines} lines (headless chromium): median=${r.median.toFixed(1)} ms p95=${r.p95.toFixed(1)} ms ` +
        `first call=${r.first.toFixed(0)} ms findings=${r.findings}`,
    );
  }
  await page.close();
}, 600_000);
