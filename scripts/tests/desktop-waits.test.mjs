// A desktop check waits for a sign (until) or for a time that grows with the machine's slowness
// (settle): a fixed sleep lets a busy machine pass a check before a slow fault has shown.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

test("the desktop checks wait no fixed time", () => {
  const dir = join(import.meta.dirname, "../suites/desktop/checks");
  const fixed = [];
  for (const file of readdirSync(dir).filter((f) => f.endsWith(".mjs")).sort()) {
    readFileSync(join(dir, file), "utf8").split("\n").forEach((line, i) => {
      if (/\bsleep\(/.test(line)) fixed.push(`${file}:${i + 1}: ${line.trim()}`);
    });
  }
  assert.deepEqual(fixed, []);
});
