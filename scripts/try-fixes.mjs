// Tries fix on save on a project: runs its test command (and tsc, when it has a tsconfig.json),
// applies the fixes a save would apply to every source file through the headless driver, runs
// both again and prints what changed. The checkout is fixed in place, so `git diff` there shows
// every fix. It needs what the project's tests need (installed beforehand), builds nothing of the
// project's own and is no test of this repository.
// Usage: node scripts/try-fixes.mjs <checkout> <test command> [argument...]
// Settings:
// - ZEL_BUILD_DIR: the build with zel-dispatch (./build);
// - ZEL_TSC: the tsc to run, else the project's own or the pinned one; ZEL_TSCONFIG: the projects
//   it checks, comma-separated (tsconfig.json where there is one); ZEL_TSC_HEAP: megabytes of heap
//   for tsc (8192: large type libraries run out of node's default);
// - ZEL_TRY_TIMEOUT: seconds a test run may take (1800);
// - ZEL_TRY_SKIP: a regular expression; the files whose paths in the checkout match are not fixed,
//   such as the bundles the test command builds;
// - ZEL_TRY_BISECT=1: where the results differ, undo the fixes by halves to find the files whose
//   fixes change them (each step runs the tests and tsc again).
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

// The files a save fixes: those the fixer takes that git tracks in the checkout (the project's own,
// not what its build or install wrote), or in a folder that is no git checkout all but
// dependencies and version control.
const FIXED = /\.(js|jsx|mjs|cjs|ts|tsx|mts|cts|py|rs)$/;
// Built files nobody edits by hand: foo.min.js and foo-min.js.
const MINIFIED = /[.-]min\.js$/;
function tracked() {
  const r = spawnSync("git", ["-C", checkout, "ls-files", "-z"], { encoding: "utf8", maxBuffer: 1 << 30 });
  if (r.status !== 0) return null;
  return r.stdout
    .split("\0")
    .filter((f) => FIXED.test(f) && !MINIFIED.test(f))
    .map((f) => join(checkout, f))
    .filter((f) => statSync(f, { throwIfNoEntry: false })?.isFile());
}
const SKIPPED = new Set(["node_modules", ".git", ".hg", ".venv", "venv", "__pycache__", "target"]);
function sources(dir, out = []) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    const st = statSync(path, { throwIfNoEntry: false });
    if (!st) continue;
    if (st.isDirectory()) {
      if (!SKIPPED.has(name)) sources(path, out);
    } else if (st.isFile() && FIXED.test(name) && !MINIFIED.test(name)) {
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
  /^\s*(TESTS|FAILURES|ERRORS)\s*:\s*\d+/,
];
// Timings left out, as they differ from run to run.
function summary(text) {
  const plain = text.replace(/\x1b\[[0-9;]*m/g, "");
  const lines = plain.split("\n").filter((l) => SUMMARY.some((re) => re.test(l)));
  return lines.slice(-6).map((l) => l.trim().replace(/\(?\b(in )?\d+(\.\d+)?\s*(ms|s|m|sec|seconds?|minutes?)\b\)?/g, "").replace(/\s+/g, " "));
}

function run(program, args, label) {
  const started = Date.now();
  const r = spawnSync(program, args, { cwd: checkout, encoding: "utf8", timeout, maxBuffer: 1 << 30, env: process.env });
  const output = (r.stdout ?? "") + (r.stderr ?? "");
  writeFileSync(join(logs, `${label}.log`), output);
  // A run that a signal ended (out of memory, the time limit) has no exit status: its signal stands instead.
  const status = r.error ? String(r.error.code ?? r.error) : (r.status ?? r.signal);
  return { status, output, seconds: Math.round((Date.now() - started) / 1000) };
}

function tscCommand() {
  if (process.env.ZEL_TSC) return [process.env.ZEL_TSC, []];
  const own = join(checkout, "node_modules", "typescript", "bin", "tsc");
  const pinned = join(root, "third_party", "node_modules", "typescript", "bin", "tsc");
  return [process.execPath, [`--max-old-space-size=${process.env.ZEL_TSC_HEAP ?? 8192}`, existsSync(own) ? own : pinned]];
}

const tsconfigs = process.env.ZEL_TSCONFIG
  ? process.env.ZEL_TSCONFIG.split(",").filter(Boolean)
  : existsSync(join(checkout, "tsconfig.json")) ? ["tsconfig.json"] : [];

// tsc on each project: its exit status and the errors it counted, the codes and messages of
// which are compared (positions move when a fix removes text).
function compile(label) {
  if (tsconfigs.length === 0) return null;
  const [program, args] = tscCommand();
  const out = { status: [], errors: 0, messages: [] };
  for (const [i, config] of tsconfigs.entries()) {
    const r = run(program, [...args, "--noEmit", "-p", config], `tsc-${label}-${i}`);
    const errors = r.output.split("\n").filter((l) => /error TS\d+/.test(l));
    out.status.push(r.status);
    out.errors += errors.length;
    out.messages.push(...errors.map((l) => l.replace(/\(\d+,\d+\)/, "")).sort());
  }
  out.status = out.status.join(",");
  return out;
}

function tests(label) {
  const r = run(command[0], command.slice(1), `tests-${label}`);
  return { status: r.status, seconds: r.seconds, summary: summary(r.output) };
}

// One driver for every call: a line per call, the replies in call order.
function driver() {
  const child = spawn(dispatch, [], { stdio: ["pipe", "pipe", "inherit"] });
  const replies = createInterface({ input: child.stdout });
  const pending = [];
  replies.on("line", (line) => pending.shift()?.(line));
  return {
    call: (command, args) =>
      new Promise((resolveReply) => {
        pending.push(resolveReply);
        child.stdin.write(`${command}\t${JSON.stringify(args)}\n`);
      }),
    close: () => {
      child.stdin.end();
      return new Promise((r) => child.on("close", r));
    },
  };
}

// The findings of each rule in a text, the built-in linters' and the tools': the code before the
// message's first ':'.
async function findingsByRule(d, path, text) {
  const counts = new Map();
  for (const command of ["style_diags", "ext_diagnostics"]) {
    const reply = await d.call(command, { path, text });
    if (!reply.startsWith("OK ")) continue;
    for (const f of JSON.parse(reply.slice(3)) ?? []) {
      const rule = /^([\w-]+):/.exec(f.message)?.[1] ?? "(other)";
      counts.set(rule, (counts.get(rule) ?? 0) + 1);
    }
  }
  return counts;
}

// fix_lints on every file; the rules whose findings went away tell which fixes were applied.
async function fixAll(files) {
  const d = driver();
  const byFile = [];
  const byRule = new Map();
  for (const file of files) {
    const text = readFileSync(file, "utf8");
    const reply = await d.call("fix_lints", { path: file, text });
    const rel = relative(checkout, file);
    if (!reply.startsWith("OK ")) {
      byFile.push({ file: rel, applied: 0, error: reply.slice(0, 200) });
      continue;
    }
    const result = JSON.parse(reply.slice(3));
    if (result && result.applied > 0 && result.text !== text) {
      writeFileSync(file, result.text);
      byFile.push({ file: rel, path: file, applied: result.applied, before: text, after: result.text });
      const [before, after] = [await findingsByRule(d, file, text), await findingsByRule(d, file, result.text)];
      for (const [rule, n] of before) {
        const gone = n - (after.get(rule) ?? 0);
        if (gone > 0) byRule.set(rule, (byRule.get(rule) ?? 0) + gone);
      }
    } else {
      byFile.push({ file: rel, applied: 0 });
    }
  }
  await d.close();
  return { byFile, byRule };
}

const show = (label, t, c) => {
  console.log(`${label}: tests exit ${t.status} (${t.seconds} s)${c ? `, tsc exit ${c.status} with ${c.errors} errors` : ""}`);
  for (const l of t.summary) console.log(`  ${l}`);
};

const sameResults = (a, b) =>
  a.tests.status === b.tests.status && JSON.stringify(a.tests.summary) === JSON.stringify(b.tests.summary) &&
  (!a.tsc || (a.tsc.status === b.tsc.status && JSON.stringify(a.tsc.messages) === JSON.stringify(b.tsc.messages)));

let runs = 0;
const results = (label) => ({ tests: tests(label), tsc: compile(label), label: ++runs });

const before = results("before");
show("before", before.tests, before.tsc);

const skipped = process.env.ZEL_TRY_SKIP ? new RegExp(process.env.ZEL_TRY_SKIP) : null;
const files = (tracked() ?? sources(checkout)).filter((f) => !skipped?.test(relative(checkout, f)));
const { byFile: fixed, byRule } = await fixAll(files);
const changed = fixed.filter((f) => f.applied > 0);
const applied = changed.reduce((n, f) => n + f.applied, 0);
const failed = fixed.filter((f) => f.error);
console.log(`fixed ${changed.length} of ${files.length} files, ${applied} fixes applied${failed.length ? `, ${failed.length} calls failed` : ""}`);
for (const f of failed.slice(0, 10)) console.log(`  ${f.file}: ${f.error}`);
const rules = [...byRule].sort((a, b) => b[1] - a[1]);
if (rules.length) console.log(`findings the fixes took away, by rule (of the first 200 each file reports): ${rules.map(([r, n]) => `${r} ${n}`).join(", ")}`);

const after = results("after");
show("after", after.tests, after.tsc);
const same = sameResults(before, after);
console.log(`${same ? "same results before and after" : "RESULTS DIFFER"}; the runs' output is in ${logs}`);

// Undoes the fixes of all files but `keep`, runs again and says whether the results still differ.
function differsWith(keep) {
  const kept = new Set(keep);
  for (const f of changed) writeFileSync(f.path, kept.has(f) ? f.after : f.before);
  const r = results(`bisect-${runs + 1}`);
  return !sameResults(before, r);
}

// Halves the fixed files while one half alone still changes the results; where neither half does,
// the fixes act together and the set found so far is the answer.
if (!same && process.env.ZEL_TRY_BISECT === "1") {
  let suspects = changed;
  while (suspects.length > 1) {
    const half = suspects.slice(0, Math.ceil(suspects.length / 2));
    const rest = suspects.slice(half.length);
    if (differsWith(half)) suspects = half;
    else if (differsWith(rest)) suspects = rest;
    else break;
  }
  console.log(`the results differ with the fixes of ${suspects.length === 1 ? "this file" : "these files together"} alone:`);
  for (const f of suspects) console.log(`  ${f.file}`);
  for (const f of changed) writeFileSync(f.path, f.after);
}
console.log("the fixes are in the checkout (git diff)");
process.exit(same ? 0 : 1);
