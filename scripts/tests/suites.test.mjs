// A suite that finds nothing to run fails and says why: a missing program, a build folder without
// tests or a filter that matches no check would otherwise pass with nothing run.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const root = join(import.meta.dirname, "../..");

const run = (args, env) =>
  spawnSync(args[0], args.slice(1), { cwd: root, env: { ...process.env, ZEL_ROOT: root, ...env }, encoding: "utf8" });

for (const [what, suite, prepare, says, result] of [
  ["the backend's tests in a build folder that has none", "10-ctest.sh",
    (build) => writeFileSync(join(build, "CTestTestfile.cmake"), ""), /No tests were found/, "RESULT ctest 0 1"],
  ["the desktop checks without the window program", "40-desktop.sh",
    () => {}, /desktop: no check ran: the window program is not built in /, "RESULT desktop 0 1"],
]) {
  test(`${what} fail`, () => {
    const build = mkdtempSync(join(tmpdir(), "zel-suite-"));
    const results = join(build, "results");
    writeFileSync(results, "");
    prepare(build);
    const r = run(["bash", join("scripts/suites", suite)], { ZEL_BUILD_DIR: build, ZEL_RESULTS: results });
    assert.notEqual(r.status, 0, r.stdout);
    assert.match(r.stdout + r.stderr, says);
    assert.equal(readFileSync(results, "utf8"), `${result}\n`);
  });
}

test("the desktop runner fails when ZEL_DESKTOP_CHECKS matches no check", () => {
  const none = "/nonexistent/app";
  const r = run(["node", "scripts/suites/desktop/run.mjs", "qt", `${none}/zelvora`, none, `${none}/web-dist`],
    { ZEL_DESKTOP_CHECKS: "^no such check$", HOME: mkdtempSync(join(tmpdir(), "zel-suite-")) });
  assert.match(r.stdout, /^FAIL \[qt\] no desktop check ran: ZEL_DESKTOP_CHECKS=\^no such check\$ matches none$/m);
  assert.match(r.stdout, /^SUMMARY 0 1$/m);
});
