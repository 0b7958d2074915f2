// Tries fix on save on a project: runs its test command (and tsc, when it has a tsconfig.json),
// applies the fixes a save would apply to every source file through the headless driver, runs
// both again and prints what changed. The checkout is fixed in place, so `git diff` there shows
// every fix. It needs what the project's tests need (installed beforehand), builds nothing of the
// project's own and is no test of this repository.
// Usage: node scripts/try-fixes.mjs <checkout> <test command> [argument...]
// Settings: ZEL_BUILD_DIR (the build with zel-dispatch, ./build), ZEL_TSC (the tsc to run, else the
// project's own or the pinned one), ZEL_TRY_TIMEOUT (seconds a test run may take, 1800).
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const [checkoutArg, ...command] = process.argv.slice(2);
if (!checkoutArg || command.length === 0) {
  console.error("usage: node scripts/try-fixes.mjs <checkout> <test command> [argument...]");
  process.exit(2);
}
const checkout = resolve(checkoutArg);
const dispatch = join(process.env.ZEL_BUILD_DIR ?? join(root, "build"), "zelvora-desktop", "zel-dispatch");
if (!existsSync(dispatch)) {
  console.error(`${dispatch} is missing: build first (scripts/build.sh)`);
  process.exit(2);
}
const timeout = Number(process.env.ZEL_TRY_TIMEOUT ?? 1800) * 1000;
const logs = mkdtempSync(join(tmpdir(), "zelvora-try-fixes-"));

// The files a save fixes: those the fixer takes, outside dependencies and version control.
const FIXED = /\.(js|jsx|mjs|cjs|ts|tsx|mts|cts|py|rs)$/;
const SKIPPED = new Set(["node_modules", ".git", ".hg", ".venv", "venv", "__pycache__", "target"]);
function sources(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    const st = statSync(path, { throwIfNoEntry: false });
    if (!st) continue;
    if (st.isDirectory()) {
      if (!SKIPPED.has(name)) sources(path, out);
    } else if (st.isFile() && FIXED.test(name) && !name.endsWith(".min.js")) {
      out.push(path);
    }
  }
  return out;
}

// The summary lines test runners print, to show beside the exit status.
const SUMMARY = [
  /^\s*(Tests?|Test Files|Test Suites|Suites|Type Errors)\s*:?\s+.*\w/i,
  /^\s*\d+\s+(passing|failing|pending|skipped)\b/i,
  /^\s*#\s*(tests|pass|fail|skip|todo|cancelled)\s+\d+/i,
  /^\s*Ran \d+ tests?/,
  /^\s*(OK|FAILED)\b.*$/,
  /^\s*=* ?\d+ (passed|failed|errors?)\b.*$/,
  /^\s*test result: /,
];
// Timings left out, as they differ from run to run.
function summary(text) {
  const plain = text.replace(/\x1b\[[0-9;]*m/g, "");
  const lines = plain.split("\n").filter((l) => SUMMARY.some((re) => re.test(l)));
  return lines.slice(-6).map((l) => l.trim().replace(/\(?\b(in )?\d+(\.\d+)?\s*(ms|s|m)\b\)?/g, "").replace(/\s+/g, " "));
}

function run(program, args, label) {
  const started = Date.now();
  const r = spawnSync(program, args, { cwd: checkout, encoding: "utf8", timeout, maxBuffer: 1 << 30, env: process.env });
  const output = (r.stdout ?? "") + (r.stderr ?? "");
  writeFileSync(join(logs, `${label}.log`), output);
  return { status: r.error ? String(r.error.code ?? r.error) : r.status, output, seconds: Math.round((Date.now() - started) / 1000) };
}

function tscCommand() {
  if (process.env.ZEL_TSC) return [process.env.ZEL_TSC, []];
  const own = join(checkout, "node_modules", "typescript", "bin", "tsc");
  const pinned = join(root, "third_party", "node_modules", "typescript", "bin", "tsc");
  return [process.execPath, [existsSync(own) ? own : pinned]];
}

function compile(label) {
  if (!existsSync(join(checkout, "tsconfig.json"))) return null;
  const [program, args] = tscCommand();
  const r = run(program, [...args, "--noEmit", "-p", "."], `tsc-${label}`);
  const errors = r.output.split("\n").filter((l) => /error TS\d+/.test(l)).length;
  return { status: r.status, errors };
}

function tests(label) {
  const r = run(command[0], command.slice(1), `tests-${label}`);
  return { status: r.status, seconds: r.seconds, summary: summary(r.output) };
}

// fix_lints on every file through one driver: a line per call, the replies in call order.
async function fixAll(files) {
  const child = spawn(dispatch, [], { stdio: ["pipe", "pipe", "inherit"] });
  const replies = createInterface({ input: child.stdout });
  const pending = [];
  replies.on("line", (line) => pending.shift()?.(line));
  const byFile = [];
  for (const file of files) {
    const text = readFileSync(file, "utf8");
    const reply = await new Promise((resolveReply) => {
      pending.push(resolveReply);
      child.stdin.write(`fix_lints\t${JSON.stringify({ path: file, text })}\n`);
    });
    const rel = relative(checkout, file);
    if (!reply.startsWith("OK ")) {
      byFile.push({ file: rel, applied: 0, error: reply.slice(0, 200) });
      continue;
    }
    const result = JSON.parse(reply.slice(3));
    if (result && result.applied > 0 && result.text !== text) {
      writeFileSync(file, result.text);
      byFile.push({ file: rel, applied: result.applied });
    } else {
      byFile.push({ file: rel, applied: 0 });
    }
  }
  child.stdin.end();
  await new Promise((r) => child.on("close", r));
  return byFile;
}

const show = (label, t, c) => {
  console.log(`${label}: tests exit ${t.status} (${t.seconds} s)${c ? `, tsc exit ${c.status} with ${c.errors} errors` : ""}`);
  for (const l of t.summary) console.log(`  ${l}`);
};

const testsBefore = tests("before");
const tscBefore = compile("before");
show("before", testsBefore, tscBefore);

const files = sources(checkout);
const fixed = await fixAll(files);
const changed = fixed.filter((f) => f.applied > 0);
const applied = changed.reduce((n, f) => n + f.applied, 0);
const failed = fixed.filter((f) => f.error);
console.log(`fixed ${changed.length} of ${files.length} files, ${applied} fixes applied${failed.length ? `, ${failed.length} calls failed` : ""}`);
for (const f of failed.slice(0, 10)) console.log(`  ${f.file}: ${f.error}`);

const testsAfter = tests("after");
const tscAfter = compile("after");
show("after", testsAfter, tscAfter);

const same = testsBefore.status === testsAfter.status && JSON.stringify(testsBefore.summary) === JSON.stringify(testsAfter.summary) &&
  (!tscBefore || (tscBefore.status === tscAfter.status && tscBefore.errors === tscAfter.errors));
console.log(`${same ? "same results before and after" : "RESULTS DIFFER"}; the runs' output is in ${logs}, the fixes are in the checkout (git diff)`);
process.exit(same ? 0 : 1);
