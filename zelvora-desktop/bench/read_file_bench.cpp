// read_file's whole road (read, decode, document, full highlight, plan, compact JSON) over
// generated TypeScript and Python files of real size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_paths.h"
#include "zelvora/commands.h"

namespace {

// Gives the path of a generated file named after its line count and language, so "ts" with 1000
// lines ends in bench-data/gen-1000.ts. A file already there is taken as it is, so it has to be
// deleted before a changed generator shows. An empty string means the generator did not exit with
// 0.
std::string bench_source(const char* lang, int lines) {
  std::string dir = zel::test::binary_dir() + "/bench-data";
  std::string path = dir + "/gen-" + std::to_string(lines) + "." + lang;
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(dir);
    std::string cmd = "python3 '" + zel::test::source_dir() + "/zel-syntax/bench/gen_sources.py' " + lang + " " +
                      std::to_string(lines) + " '" + path + "'";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return path;
}

void BM_ReadFile(benchmark::State& state, const char* lang) {
  const int lines = static_cast<int>(state.range(0));
  std::string path = bench_source(lang, lines);
  if (path.empty()) {
    state.SkipWithError("cannot generate the source file");
    return;
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  (void)zelvora::cmd_read_file(path);  // builds the language's query outside the timing
  for (auto _ : state) {
    auto reply = zelvora::cmd_read_file(path);
    if (!reply.ok()) {
      state.SkipWithError(reply.error().c_str());
      return;
    }
    // Counts the reply as used, so the compiler cannot drop the work that built it.
    benchmark::DoNotOptimize(reply.value().data());
  }
  // Throughput counts source bytes, not reply bytes: 100 iterations over a 40000-byte file make
  // 4000000.
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = lines;
}

BENCHMARK_CAPTURE(BM_ReadFile, typescript, "ts")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFile, python, "py")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
