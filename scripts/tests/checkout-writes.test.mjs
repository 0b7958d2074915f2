// The build writes the page's copies of backend tables into the checkout: a file it changes there
// was committed stale and fails the run, whatever its name; what it writes into ignored folders,
// and edits made before it, do not.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const script = join(import.meta.dirname, "../checkout-writes.sh");

// A checkout of one commit: a generated copy, a source file and an ignored build folder.
function checkout() {
  const dir = mkdtempSync(join(tmpdir(), "zel-checkout-"));
  mkdirSync(join(dir, "web"));
  writeFileSync(join(dir, "web/table.generated.ts"), "old\n");
  writeFileSync(join(dir, "web/app.ts"), "app\n");
  writeFileSync(join(dir, ".gitignore"), "/build/\n");
  const git = (...args) => execFileSync("git", ["-C", dir, ...args], { stdio: "ignore" });
  git("init", "-q");
  git("add", ".");
  git("-c", "user.name=t", "-c", "user.email=t@localhost", "commit", "-qm", "fixture");
  return dir;
}

for (const [what, before, build, result, named] of [
  ["a committed copy the build rewrites", "", "printf 'new\\n' > web/table.generated.ts", "0 1", "web/table.generated.ts"],
  ["a file the build adds beside the sources", "", "printf 'x\\n' > web/roles.generated.ts", "0 1", "web/roles.generated.ts"],
  ["a file the build deletes", "", "rm web/app.ts", "0 1", "web/app.ts"],
  ["a committed copy the build writes again as it was", "", "printf 'old\\n' > web/table.generated.ts", "1 0", null],
  ["what the build writes into an ignored folder", "", "mkdir -p build && printf 'x\\n' > build/out", "1 0", null],
  ["an edit made before the build, which the build leaves", "printf 'edited\\n' > web/app.ts", "true", "1 0", null],
  // The commit held the right copy: only a hand edit was undone.
  ["a hand edit the build undoes", "printf 'edited\\n' > web/table.generated.ts", "printf 'old\\n' > web/table.generated.ts", "1 0", null],
]) {
  test(`${what}: RESULT checkout-writes ${result}`, () => {
    const dir = checkout();
    const results = join(dir, "build-results");
    writeFileSync(results, "");
    execFileSync("sh", ["-c", before || "true"], { cwd: dir });
    const r = spawnSync("bash", [script, dir, "sh", "-c", `cd '${dir}' && ${build}`], { encoding: "utf8", env: { ...process.env, ZEL_RESULTS: results } });
    assert.equal(r.status, 0, r.stderr);
    assert.equal(readFileSync(results, "utf8"), `RESULT checkout-writes ${result}\n`);
    if (named) assert.match(r.stdout, new RegExp(`^  ${named}$`, "m"));
  });
}

test("a build that fails stops the run with its status and no result", () => {
  const dir = checkout();
  const results = join(dir, "build-results");
  writeFileSync(results, "");
  const r = spawnSync("bash", [script, dir, "sh", "-c", "exit 3"], { encoding: "utf8", env: { ...process.env, ZEL_RESULTS: results } });
  assert.equal(r.status, 3);
  assert.equal(readFileSync(results, "utf8"), "");
});
