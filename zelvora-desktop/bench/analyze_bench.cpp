// One-keystroke edits through analyze (incremental session, plan, compact JSON) against a full
// rehighlight of the same text, over generated TypeScript files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <tree_sitter/api.h>

#include "zel/syntax/document.h"
#include "zel/syntax/grammar.h"
#include "zel/syntax/session.h"
#include "test_paths.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace {

std::string bench_text(int lines) {
  std::string dir = zel::test::binary_dir() + "/bench-data";
  std::string path = dir + "/gen-" + std::to_string(lines) + ".ts";
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(dir);
    std::string cmd = "python3 '" + zel::test::source_dir() + "/zel-syntax/bench/gen_sources.py' ts " +
                      std::to_string(lines) + " '" + path + "'";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return zel::test::read_text(path);
}

double full_rehighlight_ms(const std::string& text) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    auto reply = zelvora::cmd_rehighlight("bench.ts", text);
    benchmark::DoNotOptimize(reply.ok());
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Where the keystrokes go: a statement in the middle of the file.
std::size_t middle_statement(const std::string& text) { return text.find("this.items.set(key, value);", text.size() / 2); }

// The revision a reply ends with, which the page sends back as the base of its next call.
std::uint64_t revision_of(const std::string& reply) {
  const std::size_t at = reply.rfind("\"revision\":");
  return at == std::string::npos ? 0 : std::strtoull(reply.c_str() + at + 11, nullptr, 10);
}

enum Edit { Insert, Delete, Quote, Newline };

// Each iteration is one keystroke: it toggles between the text and the text with the edit, in the
// middle of the file.
void BM_AnalyzeKeystroke(benchmark::State& state, Edit kind) {
  const int lines = static_cast<int>(state.range(0));
  const std::string base = bench_text(lines);
  if (base.empty()) {
    state.SkipWithError("cannot generate the source file");
    return;
  }
  std::size_t at = middle_statement(base);
  std::string edited = base;
  switch (kind) {
    case Insert: edited.insert(at + 5, "x"); break;
    case Delete: edited.erase(at + 5, 1); break;
    case Quote: edited.insert(at + 15, "\""); break;
    case Newline: edited.insert(at + 15, "\n"); break;
  }
  static std::uint64_t next_id = 1'000'000;
  const std::uint64_t id = next_id++;
  // Twice: a first parse that runs past its budget on a busy machine leaves no tree behind.
  (void)zelvora::cmd_analyze(id, "bench.ts", base, false);
  std::uint64_t held = revision_of(zelvora::cmd_analyze(id, "bench.ts", base, false, 0).value());
  bool flip = false;
  double total_ms = 0;
  std::size_t reply_bytes = 0;
  for (auto _ : state) {
    flip = !flip;
    auto t0 = std::chrono::steady_clock::now();
    auto reply = zelvora::cmd_analyze(id, "bench.ts", flip ? edited : base, false, held);
    benchmark::DoNotOptimize(reply.ok());
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (reply.ok()) {
      reply_bytes = std::max(reply_bytes, reply.value().size());
      held = revision_of(reply.value());
    }
  }
  (void)zelvora::cmd_analyze_drop(id);
  const double per_call = total_ms / static_cast<double>(state.iterations());
  const double full = full_rehighlight_ms(base);
  state.counters["per_call_ms"] = per_call;
  state.counters["full_ms"] = full;
  state.counters["full_over_incremental"] = full / per_call;
  // The largest reply of an edit, which the page reads and applies on its own thread.
  state.counters["reply_KiB"] = static_cast<double>(reply_bytes) / 1024.0;
}

// A letter typed in the middle of the file and taken out again, as the library is told of each.
struct TypedLetter {
  std::string base, edited;
  zel::syntax::TextEdit typed, undone;
};

std::optional<TypedLetter> typed_letter(benchmark::State& state) {
  std::string base = bench_text(static_cast<int>(state.range(0)));
  if (base.empty()) {
    state.SkipWithError("cannot generate the source file");
    return std::nullopt;
  }
  std::string edited = base;
  edited.insert(middle_statement(base) + 5, "x");
  const zel::syntax::TextEdit typed = zel::syntax::edit_between(base, edited);
  const zel::syntax::TextEdit undone = zel::syntax::edit_between(edited, base);
  return TypedLetter{std::move(base), std::move(edited), typed, undone};
}

// The parsing library alone: a parser and its last tree, re-parsed after each edit.
class Reparser {
 public:
  explicit Reparser(const std::string& text) : parser_(ts_parser_new()) {
    ts_parser_set_language(parser_, zel::syntax::grammar_and_query(zel::Language::TypeScript)->grammar);
    tree_ = ts_parser_parse_string(parser_, nullptr, text.data(), static_cast<std::uint32_t>(text.size()));
  }
  ~Reparser() {
    ts_tree_delete(tree_);
    ts_parser_delete(parser_);
  }
  // `text` is the last text with edit `e` made.
  void reparse(const zel::syntax::TextEdit& e, const std::string& text) {
    const TSInputEdit edit{e.start, e.old_end, e.new_end, e.start_point, e.old_end_point, e.new_end_point};
    ts_tree_edit(tree_, &edit);
    TSTree* next = ts_parser_parse_string(parser_, tree_, text.data(), static_cast<std::uint32_t>(text.size()));
    ts_tree_delete(tree_);
    tree_ = next;
  }

 private:
  TSParser* parser_;
  TSTree* tree_;
};

// The parsing library's own re-parse of the same keystroke, the tree edited and nothing else: the
// floor under the per-call time above. A grammar whose top-level list is built while the parse is
// ambiguous has the library shift every top-level item again on each edit.
void BM_ReparseKeystroke(benchmark::State& state) {
  const std::optional<TypedLetter> letter = typed_letter(state);
  if (!letter) return;
  const auto& [base, edited, typed, undone] = *letter;
  Reparser library(base);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    library.reparse(flip ? typed : undone, flip ? edited : base);
  }
}

// The session's own work on a keystroke beside the library's re-parse of it, timed in turn in each
// iteration so that the machine's drift falls on both: what the session adds to the parse.
void BM_SessionOverParse(benchmark::State& state) {
  const std::optional<TypedLetter> letter = typed_letter(state);
  if (!letter) return;
  const auto& [base, edited, typed, undone] = *letter;
  auto session = zel::syntax::AnalysisSession::create(zel::Language::TypeScript);
  session->update(base);
  Reparser library(base);
  bool flip = false;
  double session_ms = 0, parse_ms = 0;
  for (auto _ : state) {
    flip = !flip;
    const std::string& text = flip ? edited : base;
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(session->update(text).parsed);
    auto t1 = std::chrono::steady_clock::now();
    library.reparse(flip ? typed : undone, text);
    auto t2 = std::chrono::steady_clock::now();
    session_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    parse_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["session_ms"] = session_ms / n;
  state.counters["reparse_ms"] = parse_ms / n;
  state.counters["over_parse_ms"] = (session_ms - parse_ms) / n;
}

// The fresh parse when typing pauses after a keystroke that leaves a syntax error (an opened
// string): it runs on a task, beside the keys' own analyses, and is measured here alone.
void BM_AnalyzeFreshAtPause(benchmark::State& state) {
  const std::string base = bench_text(static_cast<int>(state.range(0)));
  if (base.empty()) {
    state.SkipWithError("cannot generate the source file");
    return;
  }
  std::string edited = base;
  edited.insert(middle_statement(base) + 15, "\"");
  static std::uint64_t next_id = 2'000'000;
  const std::uint64_t id = next_id++;
  (void)zelvora::cmd_analyze(id, "bench.ts", base, false);
  (void)zelvora::cmd_analyze(id, "bench.ts", base, false);
  double total_ms = 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    (void)zelvora::cmd_analyze(id, "bench.ts", base, false);
    (void)zelvora::cmd_analyze(id, "bench.ts", edited, false);
    auto t0 = std::chrono::steady_clock::now();
    auto reply = zelvora::cmd_analyze_fresh(id, "bench.ts", edited, false);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (reply.ok() && reply.value() != "null") ++shown;
  }
  (void)zelvora::cmd_analyze_drop(id);
  state.counters["fresh_ms"] = total_ms / static_cast<double>(state.iterations());
  state.counters["replies_shown"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}

void BM_SessionMemory(benchmark::State& state) {
  const std::string text = bench_text(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto session = zel::syntax::AnalysisSession::create(zel::Language::TypeScript);
    session->update(text);
    bytes = session->memory_bytes();
  }
  state.counters["session_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["text_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}

// The reply's plan alone: every row is written on every keystroke.
void BM_PlanJson(benchmark::State& state) {
  const zel::Document doc = zel::syntax::new_document("bench.ts", bench_text(static_cast<int>(state.range(0))));
  const auto spans = zel::syntax::highlight_document(doc);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string json = zelvora::wire::plan_json(doc, spans ? &*spans : nullptr);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["reply_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

BENCHMARK_CAPTURE(BM_AnalyzeKeystroke, insert, Insert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyzeKeystroke, delete, Delete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyzeKeystroke, quote, Quote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyzeKeystroke, newline, Newline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReparseKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionOverParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeFreshAtPause)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanJson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
