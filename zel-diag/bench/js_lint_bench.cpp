// The built-in JavaScript/TypeScript linter on a 5,000-line module (TypeScript, and the same module
// as plain JavaScript), alone and through the style check. js_lint_vs_eslint.sh runs the same
// modules through eslint for the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "zel/diag/js_lint.h"
#include "zel/diag/style.h"

namespace {

// A module of interfaces, classes, functions and loops, the way application code looks; a few
// lines break rules so that findings are produced too. Without types it is plain JavaScript of the
// same shape.
std::string js_module(int lines, bool typed) {
  auto t = [typed](const std::string& type) { return typed ? type : std::string(); };
  std::string s = "import { readFile } from \"fs\";\n";
  s += typed ? "import type { Stats } from \"node:fs\";\n\n" : "import { stat } from \"node:fs\";\n\n";
  for (int i = 0; static_cast<int>(std::count(s.begin(), s.end(), '\n')) < lines; ++i) {
    const std::string k = std::to_string(i);
    if (typed) {
      s += "export interface Item" + k + " {\n  id: number;\n  name: string;\n  tags?: string[];\n}\n\n";
    } else {
      s += "export function item" + k + "(id, name, tags) {\n  return { id, name, tags };\n}\n\n";
    }
    s += "export class Store" + k + " {\n  " + t("private ") + "items" + t(": Item" + k + "[]") + " = [];\n  " +
         t("private ") + "count = 0;\n\n";
    s += "  add(item" + t(": Item" + k) + ")" + t(": void") + " {\n    this.items.push(item);\n    this.count += 1;\n  }\n\n";
    s += "  find(id" + t(": number") + ")" + t(": Item" + k + " | undefined") + " {\n    for (const item of this.items) {\n";
    s += "      if (item.id === id) {\n        return item;\n      }\n    }\n    return undefined;\n  }\n\n";
    s += "  names()" + t(": string[]") +
         " {\n    return this.items.map((item) => item.name).filter((name) => name.length > 0);\n  }\n}\n\n";
    s += "export function total" + k + "(values" + t(": number[]") + ", scale = 1)" + t(": number") + " {\n  let sum = 0;\n";
    s += "  for (let i = 0; i < values.length; i++) {\n    sum += values[i] * scale;\n  }\n";
    s += "  const label = \"total \" + sum;\n  return label.length > 3 ? sum : 0;\n}\n\n";
    s += "export async function load" + k + "(path" + t(": string") + ")" + t(": Promise<string>") + " {\n  try {\n";
    s += "    const text = await new Promise" + t("<string>") + "((resolve, reject) => {\n";
    s += "      readFile(path, \"utf8\", (err, data) => (err ? reject(err) : resolve(data)));\n    });\n";
    s += "    return text.trim();\n  } catch (error) {\n    throw new Error(`cannot load ${path}: ${String(error)}`);\n  }\n}\n\n";
  }
  return s;
}

// ZEL_JS_FIXTURE_OUT / ZEL_PLAIN_JS_FIXTURE_OUT name files the eslint comparison lints.
const std::string& fixture(bool typed) {
  auto make = [](bool ts, const char* env) {
    std::string t = js_module(5000, ts);
    if (const char* out = std::getenv(env)) std::ofstream(out, std::ios::binary) << t;
    return t;
  };
  static const std::string ts = make(true, "ZEL_JS_FIXTURE_OUT");
  static const std::string js = make(false, "ZEL_PLAIN_JS_FIXTURE_OUT");
  return typed ? ts : js;
}

void BM_LintJs5000Lines(benchmark::State& state) {
  const std::string& text = fixture(true);
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::lint_js(zel::Language::TypeScript, text, {}));
}
BENCHMARK(BM_LintJs5000Lines)->Unit(benchmark::kMillisecond);

void BM_LintPlainJs5000Lines(benchmark::State& state) {
  const std::string& text = fixture(false);
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::lint_js(zel::Language::JavaScript, text, {}));
}
BENCHMARK(BM_LintPlainJs5000Lines)->Unit(benchmark::kMillisecond);

// With no formatter program on the search path this is the lint part of style_diags.
void BM_StyleDiags5000Lines(benchmark::State& state) {
  const std::string& text = fixture(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(zel::diag::style_diagnostics(zel::Language::TypeScript, "module.ts", text, {}));
}
BENCHMARK(BM_StyleDiags5000Lines)->Unit(benchmark::kMillisecond);

void BM_StyleDiagsPlainJs5000Lines(benchmark::State& state) {
  const std::string& text = fixture(false);
  for (auto _ : state)
    benchmark::DoNotOptimize(zel::diag::style_diagnostics(zel::Language::JavaScript, "module.js", text, {}));
}
BENCHMARK(BM_StyleDiagsPlainJs5000Lines)->Unit(benchmark::kMillisecond);

void BM_FixJs5000Lines(benchmark::State& state) {
  const std::string& text = fixture(true);
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::fix_js(zel::Language::TypeScript, text, {}));
}
BENCHMARK(BM_FixJs5000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
