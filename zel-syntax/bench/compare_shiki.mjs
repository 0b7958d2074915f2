// Highlights one TypeScript file with the TextMate-grammar highlighter from npm and with
// read_file in process (the read_file benchmark), and prints the two times and their ratio.
// usage: node compare_shiki.mjs FILE READ_FILE_BENCH [RUNS]; FILE is the benchmark's generated file.
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";

// The pinned copy in third_party (ES modules do not search NODE_PATH).
const { createHighlighter } = await import(
  new URL("../../third_party/node_modules/shiki/dist/index.mjs", import.meta.url).href
);

const [file, bench, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 5);
const code = readFileSync(file, "utf8");

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function timeShiki() {
  const highlighter = await createHighlighter({ themes: ["github-dark"], langs: ["typescript"] });
  highlighter.codeToTokens(code.slice(0, 2000), { lang: "typescript", theme: "github-dark" });
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    highlighter.codeToTokens(code, { lang: "typescript", theme: "github-dark" });
    times.push(performance.now() - t0);
  }
  return median(times);
}

// read_file's whole road in process, as the benchmark binary measures it.
function timeOurs() {
  const lines = code.split("\n").length - 1;
  const out = spawnSync(bench, [`--benchmark_filter=BM_ReadFile/typescript/${lines}$`, "--benchmark_format=json",
    "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"], { encoding: "utf8" });
  if (out.status !== 0) throw new Error(`benchmark failed: ${out.stderr}`);
  const report = JSON.parse(out.stdout);
  const med = report.benchmarks.find((b) => b.aggregate_name === "median");
  if (!med) throw new Error(`no benchmark for ${lines} lines`);
  return med.real_time;  // milliseconds: the benchmark's unit
}

const shiki = await timeShiki();
const ours = timeOurs();
const lineCount = code.split("\n").length - 1;
console.log(`file: ${file} (${lineCount} lines, ${code.length} bytes)`);
console.log(`textmate highlighter: ${shiki.toFixed(1)} ms`);
console.log(`read_file (decode, highlight, plan, JSON): ${ours.toFixed(1)} ms`);
console.log(`ratio: ${(shiki / ours).toFixed(1)}x`);
