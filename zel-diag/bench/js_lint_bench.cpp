// The built-in JavaScript/TypeScript linter on a 5,000-line TypeScript module, alone and through
// the style check. js_lint_vs_eslint.sh runs the same module through eslint for the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "zel/diag/js_lint.h"
#include "zel/diag/style.h"

namespace {

// A module of interfaces, classes, functions and loops, the way application code looks; a few
// lines break rules so that findings are produced too.
std::string ts_module(int lines) {
  std::string s = "import { readFile } from \"fs\";\nimport type { Stats } from \"node:fs\";\n\n";
  int n = 0;
  for (int i = 0; static_cast<int>(std::count(s.begin(), s.end(), '\n')) < lines; ++i, ++n) {
    const std::string k = std::to_string(i);
    s += "export interface Item" + k + " {\n  id: number;\n  name: string;\n  tags?: string[];\n}\n\n";
    s += "export class Store" + k + " {\n  private items: Item" + k + "[] = [];\n  private count = 0;\n\n";
    s += "  add(item: Item" + k + "): void {\n    this.items.push(item);\n    this.count += 1;\n  }\n\n";
    s += "  find(id: number): Item" + k + " | undefined {\n    for (const item of this.items) {\n";
    s += "      if (item.id === id) {\n        return item;\n      }\n    }\n    return undefined;\n  }\n\n";
    s += "  names(): string[] {\n    return this.items.map((item) => item.name).filter((name) => name.length > 0);\n  }\n}\n\n";
    s += "export function total" + k + "(values: number[], scale = 1): number {\n  let sum = 0;\n";
    s += "  for (let i = 0; i < values.length; i++) {\n    sum += values[i] * scale;\n  }\n";
    s += "  const label = \"total \" + sum;\n  return label.length > 3 ? sum : 0;\n}\n\n";
    s += "export async function load" + k + "(path: string): Promise<string> {\n  try {\n";
    s += "    const text = await new Promise<string>((resolve, reject) => {\n";
    s += "      readFile(path, \"utf8\", (err, data) => (err ? reject(err) : resolve(data)));\n    });\n";
    s += "    return text.trim();\n  } catch (error) {\n    throw new Error(`cannot load ${path}: ${String(error)}`);\n  }\n}\n\n";
  }
  return s;
}

const std::string& fixture() {
  static const std::string text = [] {
    std::string t = ts_module(5000);
    if (const char* out = std::getenv("ZEL_JS_FIXTURE_OUT")) std::ofstream(out, std::ios::binary) << t;
    return t;
  }();
  return text;
}

void BM_LintJs5000Lines(benchmark::State& state) {
  const std::string& text = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::lint_js(zel::Language::TypeScript, text, {}));
}
BENCHMARK(BM_LintJs5000Lines)->Unit(benchmark::kMillisecond);

// With no formatter program on the search path this is the lint part of style_diags.
void BM_StyleDiags5000Lines(benchmark::State& state) {
  const std::string& text = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(zel::diag::style_diagnostics(zel::Language::TypeScript, "module.ts", text, {}));
}
BENCHMARK(BM_StyleDiags5000Lines)->Unit(benchmark::kMillisecond);

void BM_FixJs5000Lines(benchmark::State& state) {
  const std::string& text = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::fix_js(zel::Language::TypeScript, text, {}));
}
BENCHMARK(BM_FixJs5000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
