// Conversions over a large document: each step should stay linear in the number of keys.
#include <benchmark/benchmark.h>

#include "zel/syntax/convert.h"
#include "zel/syntax/format.h"

namespace {

std::string big_json(int keys) {
  std::string out = "{";
  for (int k = 0; k < keys; ++k)
    out += (k ? "," : "") + std::string("\"key") + std::to_string(k) + "\":" + (k % 2 ? "\"value\"" : "1.5");
  return out + "}";
}

void run(benchmark::State& state, const char* op, std::string text) {
  for (auto _ : state) benchmark::DoNotOptimize(zel::syntax::convert_text(op, text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_JsonMinify(benchmark::State& s) { run(s, "json.minify", big_json(static_cast<int>(s.range(0)))); }
void BM_JsonToYaml(benchmark::State& s) { run(s, "json>yaml", big_json(static_cast<int>(s.range(0)))); }
void BM_YamlToJson(benchmark::State& s) {
  run(s, "yaml>json", *zel::syntax::convert_text("json>yaml", big_json(static_cast<int>(s.range(0)))));
}
void BM_FormatToml(benchmark::State& state) {
  const std::string text = *zel::syntax::convert_text("json>toml", big_json(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(zel::syntax::format_toml(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void run_markdown(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(zel::syntax::format_markdown(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

std::string markdown_notes(int sections) {
  std::string out;
  for (int k = 0; k < sections; ++k) {
    out += "## Section " + std::to_string(k) + "\n\nSome *emphasis*, **strong** and `code` text.\n\n";
    out += "* one\n* two\n  * nested\n\n> quoted\n\n```\ncode\n```\n\n";
  }
  return out;
}

// Ordinary notes, small and large (the library's own parse grows faster than the size here).
void BM_FormatMarkdown(benchmark::State& s) { run_markdown(s, markdown_notes(static_cast<int>(s.range(0)))); }
// "*" x n, "x", "*" x n: quadratic in the library's renderer, so past a size it ends at once with
// the budget's failure rather than after seconds.
void BM_FormatMarkdownNestedEmphasis(benchmark::State& s) {
  const std::string stars(static_cast<std::size_t>(s.range(0)), '*');
  run_markdown(s, stars + "x" + stars);
}

}  // namespace

BENCHMARK(BM_JsonMinify)->Arg(1000)->Arg(100000);
BENCHMARK(BM_JsonToYaml)->Arg(1000)->Arg(100000);
BENCHMARK(BM_YamlToJson)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FormatToml)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FormatMarkdown)->Arg(100)->Arg(10000);
BENCHMARK(BM_FormatMarkdownNestedEmphasis)->Arg(1000)->Arg(12500)->Arg(200000)->Unit(benchmark::kMillisecond);
