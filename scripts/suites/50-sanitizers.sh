#!/usr/bin/env bash
# The backend under the sanitizers, in build folders of its own (build-sanitize/) that share the
# compiler cache: the unit tests with address and undefined-behaviour checks, the shell's router
# and the registries under the thread sanitizer, and a bounded fuzz run of the dispatcher seeded
# from the tests' fixtures. An input the fuzzer fails on is left in build-sanitize/fuzz-failures/;
# keep it, under a name that says what broke, in zelvora-desktop/tests/fuzz_regressions/.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BASE="$ROOT/build-sanitize"
FUZZ_SECONDS="${ZEL_FUZZ_SECONDS:-60}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
passed=0 failed=0

# configure DIR C-COMPILER C++-COMPILER CMAKE-OPTIONS...
configure() {
  local dir="$1" cc="$2" cxx="$3"
  shift 3
  [[ -f "$dir/build.ninja" ]] && return 0
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="-O1 -g" -DCMAKE_CXX_FLAGS="-O1 -g" -DZEL_BUILD_APP=OFF -DZEL_BUILD_BENCHMARKS=OFF "$@" >/dev/null
}

# Runs ctest in a build folder and adds its counts; a run without a summary counts as one failure.
count_ctest() {
  local dir="$1" log
  shift
  log="$(mktemp)"
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]} total fails
  total=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  fails=$(grep -oE '[0-9]+ tests failed out of' "$log" | grep -oE '^[0-9]+' || echo 0)
  if [[ $rc -ne 0 && ${fails:-0} -eq 0 ]]; then fails=1; fi
  passed=$((passed + ${total:-0} - ${fails:-0})) failed=$((failed + ${fails:-0}))
  rm -f "$log"
}

echo "-- address and undefined-behaviour sanitizers: unit tests"
ASAN="$BASE/address"
if configure "$ASAN" gcc g++ -DZEL_SANITIZE=address,undefined && cmake --build "$ASAN" -j"$(nproc)"; then
  count_ctest "$ASAN"
else
  echo "sanitizers: the address build failed" >&2
  failed=$((failed + 1))
fi

echo "-- thread sanitizer: the shell's router, the registries, the run time"
TSAN="$BASE/thread"
if configure "$TSAN" gcc g++ -DZEL_SANITIZE=thread && cmake --build "$TSAN" -j"$(nproc)" --target zelvora_core_tests zel-dispatch; then
  count_ctest "$TSAN" -R '^(ShellHost|Registries|AnalysisSessions|AssistCommand|Runtime)\.'
else
  echo "sanitizers: the thread build failed" >&2
  failed=$((failed + 1))
fi

echo "-- fuzzing the dispatcher for ${FUZZ_SECONDS} s"
# libFuzzer comes with clang; the target needs the backend only.
FUZZ="$BASE/fuzz"
if configure "$FUZZ" clang clang++ -DZEL_SANITIZE=address,undefined -DZEL_FUZZ=ON -DZEL_BUILD_TESTS=OFF &&
  cmake --build "$FUZZ" -j"$(nproc)" --target dispatch_fuzz fuzz_seeds; then
  seeds="$BASE/fuzz-seeds" corpus="$BASE/fuzz-corpus" failures="$BASE/fuzz-failures"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$failures"
  "$FUZZ/zelvora-desktop/fuzz_seeds" "$seeds"
  if "$FUZZ/zelvora-desktop/dispatch_fuzz" -max_total_time="$FUZZ_SECONDS" -timeout=30 -rss_limit_mb=4096 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$failures/" "$corpus" "$seeds" \
    "$ROOT/zelvora-desktop/tests/fuzz_regressions" 2>"$BASE/fuzz.log"; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$BASE/fuzz.log"
    passed=$((passed + 1))
  else
    tail -n 60 "$BASE/fuzz.log" >&2
    echo "sanitizers: the fuzz target failed; its input is in $failures" >&2
    failed=$((failed + 1))
  fi
else
  echo "sanitizers: the fuzz build failed" >&2
  failed=$((failed + 1))
fi

echo "RESULT sanitizers $passed $failed" >>"$ZEL_RESULTS"
((failed == 0))
