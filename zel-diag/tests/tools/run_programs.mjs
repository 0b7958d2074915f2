// Runs small programs and prints, as one JSON array in the order given, what each wrote and its
// exit status. .py files run with python3; TypeScript and JSX files are first transpiled alone
// (types erased, JSX as React.createElement calls), the way a build would compile them, and the
// output run by node beside the source; other files run with node as they are.
// Usage: node run_programs.mjs <typescript package folder> <file>...
import { spawn } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { availableParallelism } from "node:os";
import { dirname } from "node:path";

const [tsDir, ...files] = process.argv.slice(2);
let ts;

function command(file) {
  if (file.endsWith(".py")) return ["python3", [file]];
  if (!/\.([cm]?ts|tsx|jsx)$/.test(file)) return [process.execPath, [file]];
  ts ??= createRequire(import.meta.url)(tsDir);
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
  return [process.execPath, [target]];
}

function run(file) {
  return new Promise((resolve) => {
    const [program, args] = command(file);
    const child = spawn(program, args, { cwd: dirname(file) });
    let out = "", err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    child.on("error", (e) => resolve({ out, err: err + String(e), status: -1 }));
    child.on("close", (status) => resolve({ out, err, status: status ?? -1 }));
  });
}

const results = new Array(files.length);
let next = 0;
async function worker() {
  while (next < files.length) {
    const i = next++;
    results[i] = await run(files[i]);
  }
}
await Promise.all(Array.from({ length: Math.min(availableParallelism(), files.length) }, worker));
process.stdout.write(JSON.stringify(results));
