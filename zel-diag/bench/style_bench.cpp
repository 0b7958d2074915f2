// Costs of the style check and of applying fixes on large buffers.
#include <benchmark/benchmark.h>

#include <string>

#include "zel/diag/fixes.h"
#include "zel/diag/line_diff.h"
#include "zel/diag/style.h"

namespace {

std::string lines_text(int n, int every_changed) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "    let value_" + std::to_string(i) + (every_changed && i % every_changed == 0 ? "=1;\n" : " = 1;\n");
  return s;
}

// A 10,000-line buffer with one changed line in fifty.
void BM_DiffScatteredChanges(benchmark::State& state) {
  const std::string a = lines_text(10000, 50), b = lines_text(10000, 0);
  const auto la = zel::diag::split_keeping_breaks(a), lb = zel::diag::split_keeping_breaks(b);
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::diff_lines(la, lb));
}
BENCHMARK(BM_DiffScatteredChanges);

// Every line different: the diff gives up on the script and reports one replace.
void BM_DiffAllLinesDiffer(benchmark::State& state) {
  const std::string a = lines_text(10000, 1), b = lines_text(10000, 0);
  const auto la = zel::diag::split_keeping_breaks(a), lb = zel::diag::split_keeping_breaks(b);
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::diff_lines(la, lb));
}
BENCHMARK(BM_DiffAllLinesDiffer);

// An already formatted buffer costs one format and one comparison.
void BM_StyleOfFormattedJson(benchmark::State& state) {
  std::string json = "{";
  for (int i = 0; i < 5000; ++i) json += std::string(i ? "," : "") + "\n  \"k" + std::to_string(i) + "\": " + std::to_string(i);
  json += "\n}\n";
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::style_diagnostics(zel::Language::Json, "a.json", json, {}));
}
BENCHMARK(BM_StyleOfFormattedJson);

void BM_ApplyManyEdits(benchmark::State& state) {
  const std::string text = lines_text(10000, 0);
  std::vector<zel::diag::TextEdit> edits;
  for (std::size_t at = 0; at + 8 < text.size(); at += 40) edits.push_back({at + 4, at + 8, "X"});
  for (auto _ : state) benchmark::DoNotOptimize(zel::diag::apply_edits(text, edits));
}
BENCHMARK(BM_ApplyManyEdits);

}  // namespace
