// Runs small programs and prints, as one JSON array in the order given, what each wrote and its
// exit status. Each job is a folder and how to run it:
// - "node": the entry file with node; a TypeScript or JSX entry is first transpiled alone (types
//   erased, JSX as React.createElement calls), the way a per-file build would compile it;
// - "tsc": every TypeScript file of the folder compiled as one program (tsconfig.json in the
//   folder adds options), its diagnostics written out, then the emitted entry run with node;
// - "python": the entry with python3;
// - "rust": the entry built and run with rustc, with rustc --test, and with the feature "extra";
// - "sh": the entry with sh; "c": built with cc and run; "cpp": built with c++ and run.
// Usage: node run_programs.mjs <typescript package folder> <jobs.json>, the jobs file holding
// [{"dir": ..., "run": ..., "entry": ...}, ...].
import { spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { availableParallelism } from "node:os";
import { basename, dirname, join } from "node:path";

const [tsDir, jobsFile] = process.argv.slice(2);
const jobs = JSON.parse(readFileSync(jobsFile, "utf8"));
let ts;
const typescript = () => (ts ??= createRequire(import.meta.url)(tsDir));

function spawnCollect(program, args, cwd) {
  return new Promise((resolve) => {
    const child = spawn(program, args, { cwd });
    let out = "", err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    child.on("error", (e) => resolve({ out, err: err + String(e), status: -1 }));
    child.on("close", (status) => resolve({ out, err, status: status ?? -1 }));
  });
}

function transpiled(file) {
  if (!/\.([cm]?ts|tsx|jsx)$/.test(file)) return file;
  const ts = typescript();
  const esm = /\.m[jt]sx?$/.test(file);
  const out = ts.transpileModule(readFileSync(file, "utf8"), {
    fileName: file,
    compilerOptions: {
      target: ts.ScriptTarget.ES2022,
      module: esm ? ts.ModuleKind.ESNext : ts.ModuleKind.CommonJS,
      jsx: ts.JsxEmit.React,
      preserveConstEnums: true,
    },
  });
  const target = file.replace(/\.[cm]?[jt]sx?$/, esm ? ".out.mjs" : ".out.cjs");
  writeFileSync(target, out.outputText);
  return target;
}

// What the programs may use without a package of declarations.
const GLOBALS = `declare var require: any; declare var module: any; declare var exports: any; declare var process: any;
declare namespace JSX { interface IntrinsicElements { [name: string]: any } interface Element {} }
`;

// Library files parse once for all programs.
const libCache = new Map();
function compilerHost(ts, options) {
  const host = ts.createCompilerHost(options);
  const read = host.getSourceFile.bind(host);
  host.getSourceFile = (name, version, ...rest) => {
    if (!name.includes("/typescript/lib/")) return read(name, version, ...rest);
    const key = `${name}:${JSON.stringify(version)}`;
    if (!libCache.has(key)) libCache.set(key, read(name, version, ...rest));
    return libCache.get(key);
  };
  return host;
}

function tscOptions(ts, dir) {
  const options = {
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.CommonJS,
    lib: ["lib.es2022.d.ts", "lib.dom.d.ts"],
    strict: true,
    esModuleInterop: true,
    skipLibCheck: true,
    types: [],
    jsx: ts.JsxEmit.React,
  };
  const config = join(dir, "tsconfig.json");
  if (existsSync(config)) {
    const read = ts.readConfigFile(config, (f) => readFileSync(f, "utf8"));
    Object.assign(options, ts.convertCompilerOptionsFromJson(read.config.compilerOptions ?? {}, dir).options);
  }
  return { ...options, rootDir: dir, outDir: join(dir, "out") };
}

async function runTsc(dir, entry) {
  const ts = typescript();
  const globals = join(dir, "globals.d.ts");
  writeFileSync(globals, GLOBALS);
  const files = readdirSync(dir).filter((f) => /\.([cm]?ts|tsx)$/.test(f)).map((f) => join(dir, f));
  const options = tscOptions(ts, dir);
  const program = ts.createProgram(files, options, compilerHost(ts, options));
  const diagnostics = [...ts.getPreEmitDiagnostics(program), ...program.emit().diagnostics];
  // Positions move when a fix removes text; the codes and messages are what must stay.
  const lines = diagnostics.map(
    (d) => `${d.file ? basename(d.file.fileName) : "-"}: TS${d.code} ${ts.flattenDiagnosticMessageText(d.messageText, " ")}`,
  );
  const report = lines.length ? `compile errors:\n${lines.join("\n")}\n` : "";
  if (!entry) return { out: report, err: "", status: lines.length ? 2 : 0 };
  const run = await spawnCollect(process.execPath, [join("out", entry.replace(/\.tsx?$/, ".js"))], dir);
  return { out: report + run.out, err: run.err, status: lines.length ? 2 : run.status };
}

async function runRust(dir, entry) {
  let out = "", err = "", status = 0;
  for (const [name, flags, runArgs] of [
    ["build", [], []],
    ["tests", ["--test"], ["--test-threads=1"]],
    ["feature extra", ["--cfg", 'feature="extra"'], []],
  ]) {
    const binary = `bin-${name.replace(" ", "-")}`;
    const built = await spawnCollect("rustc", ["--edition", "2021", ...flags, entry, "-o", binary], dir);
    out += `== ${name}\n`;
    if (built.status !== 0) {
      err += built.err;
      out += "does not compile\n";
      status ||= built.status;
      continue;
    }
    const ran = await spawnCollect(join(dir, binary), runArgs, dir);
    out += ran.out.replace(/; finished in [0-9.]+s/g, "");
    err += ran.err;
    status ||= ran.status;
  }
  return { out, err, status };
}

async function runC(dir, entry, compiler = "cc") {
  const built = await spawnCollect(compiler, ["-w", "-o", "bin-c", entry], dir);
  if (built.status !== 0) return { out: "does not compile\n", err: built.err, status: built.status };
  return spawnCollect(join(dir, "bin-c"), [], dir);
}

function run(job) {
  switch (job.run) {
    case "node": return spawnCollect(process.execPath, [basename(transpiled(join(job.dir, job.entry)))], job.dir);
    case "python": return spawnCollect("python3", [job.entry], job.dir);
    case "tsc": return runTsc(job.dir, job.entry);
    case "rust": return runRust(job.dir, job.entry);
    case "sh": return spawnCollect("sh", [job.entry], job.dir);
    case "c": return runC(job.dir, job.entry);
    case "cpp": return runC(job.dir, job.entry, "c++");
  }
  return Promise.resolve({ out: "", err: `unknown runner ${job.run}`, status: -1 });
}

const results = new Array(jobs.length);
let next = 0;
async function worker() {
  while (next < jobs.length) {
    const i = next++;
    results[i] = await run(jobs[i]);
  }
}
await Promise.all(Array.from({ length: Math.min(availableParallelism(), jobs.length) }, worker));
process.stdout.write(JSON.stringify(results));
