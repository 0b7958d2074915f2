// Runs the desktop checks against one window shell under the current (Xvfb) display.
// Usage: node run.mjs SHELL APP_BINARY TOOLS_DIR WEB_DIST_DIR   (SHELL: qt or webkitgtk)
// Every module of checks/ gets a program of its own, with a fresh HOME; within a module each check
// finds the program the previous one left, or a new one when that ended or the check has `start`.
// A check that fails and leaves the program unable to go on (ended, its session or page lost, the
// page not answering or failed with nothing drawn), or that hangs, fails with the reason, and the next
// check gets a new program.
// ZEL_DESKTOP_CHECKS, a regular expression, keeps only the checks whose names match it.
// Prints one "PASS name" or "FAIL name: reason" line per check and "SUMMARY passed failed".
import { mkdtempSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { launch, scaled, withLimit } from "./driver.mjs";

const [shell, app, tools, dist] = process.argv.slice(2);
const only = process.env.ZEL_DESKTOP_CHECKS ? new RegExp(process.env.ZEL_DESKTOP_CHECKS) : null;
const dir = join(import.meta.dirname, "checks");
// Far above the slowest healthy check; only a hang gets there.
const CHECK_LIMIT_MS = scaled(300000);
let passed = 0, failed = 0;

for (const file of readdirSync(dir).filter((f) => f.endsWith(".mjs")).sort()) {
  const { checks } = await import(join(dir, file));
  const list = checks.filter((c) => !only || only.test(c.name));
  if (!list.length) continue;
  const home = mkdtempSync(join(process.env.HOME, `desktop-${shell}-`));
  let drv;
  for (const check of list) {
    const label = `[${shell}] ${check.name}`;
    try {
      if (!drv) drv = await launch({ shell, app, tools, dist, home }, check.start);
      else if (check.start || !drv.running()) await drv.restart({ home, ...check.start });
      await withLimit(check.run(drv), CHECK_LIMIT_MS, `the check did not end within ${CHECK_LIMIT_MS / 1000} s`);
      console.log(`PASS ${label}`);
      passed++;
    } catch (e) {
      // A hung check may still act on its program, so that one is never handed on.
      const hung = e.message.startsWith("the check did not end");
      const lost = drv && (hung ? "the check hung" : await drv.lost());
      if (lost && drv.running()) drv.kill();
      const after = lost ? ` (${lost}: the next check gets a new program)` : "";
      console.log(`FAIL ${label}: ${e.message}${after}`);
      failed++;
      if (lost) {
        await drv.stop().catch(() => {});
        drv = undefined;
      }
    }
  }
  await drv?.stop().catch(() => {});
}
if (passed + failed === 0) {
  const why = only ? `ZEL_DESKTOP_CHECKS=${only.source} matches none` : `${dir} holds none`;
  console.log(`FAIL [${shell}] no desktop check ran: ${why}`);
  failed++;
}
console.log(`SUMMARY ${passed} ${failed}`);
