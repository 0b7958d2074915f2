#!/usr/bin/env bash
# The backend under the sanitizers, in build folders of its own (build-sanitize/) that share the
# compiler cache: the unit tests with address and undefined-behaviour checks, the shell's router
# and the registries under the thread sanitizer, and a bounded fuzz run of the dispatcher seeded
# from the tests' fixtures. An input the fuzzer fails on is left in build-sanitize/fuzz-failures/;
# keep it, under a name that says what broke, in zelvora-desktop/tests/fuzz_regressions/.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BASE="$ROOT/build-sanitize"
# Limits that catch a hang grow with the machine's slowness (scripts/test.sh).
SCALE="${ZEL_TIME_SCALE:-1}"
# The fuzz run ends after this many inputs or this many seconds, whichever comes first; the seconds
# grow with the slowness too, so that a slow machine runs as many inputs.
FUZZ_RUNS="${ZEL_FUZZ_RUNS:-5000}" FUZZ_SECONDS="${ZEL_FUZZ_SECONDS:-$((60 * SCALE))}"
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
  # Line tables are all a sanitizer's report needs: they cost less to compile and link than full debug information.
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="-O1 -g1" -DCMAKE_CXX_FLAGS="-O1 -g1" -DZEL_BUILD_APP=OFF -DZEL_BUILD_BENCHMARKS=OFF "$@" >/dev/null
}

# count_ctest DIR JOBS CTEST-OPTIONS...: runs ctest in a build folder and adds its counts; a run
# without a summary counts as one failure.
count_ctest() {
  local dir="$1" jobs="$2" log
  shift 2
  log="$(mktemp)"
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j"$jobs" --timeout $((600 * SCALE)) "$@") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]} total fails
  total=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  fails=$(grep -oE '[0-9]+ tests failed out of' "$log" | grep -oE '^[0-9]+' || echo 0)
  if [[ $rc -ne 0 && ${fails:-0} -eq 0 ]]; then fails=1; fi
  passed=$((passed + (${total:-0} > fails ? ${total:-0} - fails : 0))) failed=$((failed + fails))
  rm -f "$log"
}

ASAN="$BASE/address" TSAN="$BASE/thread" FUZZ="$BASE/fuzz"
seeds="$BASE/fuzz-seeds" corpus="$BASE/fuzz-corpus" failures="$BASE/fuzz-failures"

# build NAME DIR C-COMPILER C++-COMPILER CMAKE-OPTIONS... [-- TARGETS...]
build() {
  local name="$1" dir="$2" cc="$3" cxx="$4" opts=() targets=() start=$SECONDS
  shift 4
  while (($#)) && [[ "$1" != -- ]]; do opts+=("$1"); shift; done
  (($#)) && shift && targets=(--target "$@")
  if configure "$dir" "$cc" "$cxx" "${opts[@]}" && cmake --build "$dir" -j"$(nproc)" "${targets[@]}"; then
    echo "-- the $name build took $((SECONDS - start)) s"
    return 0
  fi
  echo "sanitizers: the $name build failed" >&2
  failed=$((failed + 1))
  return 1
}

echo "-- building: address and undefined-behaviour, thread, fuzz"
# Only what the runs below start: the unit test binaries (the driver comes with the backend's).
build address "$ASAN" gcc g++ -DZEL_SANITIZE=address,undefined \
  -- zel_base_tests zel_syntax_tests zel_diag_tests zel_assist_tests zelvora_core_tests && asan_ok=1 || asan_ok=0
build thread "$TSAN" gcc g++ -DZEL_SANITIZE=thread -- zelvora_core_tests zel-dispatch && tsan_ok=1 || tsan_ok=0
# libFuzzer comes with clang; the target needs the backend only.
build fuzz "$FUZZ" clang clang++ -DZEL_SANITIZE=address,undefined -DZEL_FUZZ=ON -DZEL_BUILD_TESTS=OFF \
  -- dispatch_fuzz fuzz_seeds && fuzz_ok=1 || fuzz_ok=0

# The fuzzer takes one core: it runs beside the unit tests, which take the others.
fuzz_pid=""
if ((fuzz_ok)); then
  # A fresh corpus each run, as in a fresh clone: one kept from earlier runs grows and slows the start.
  rm -rf "$seeds" "$corpus"
  mkdir -p "$corpus" "$failures"
  "$FUZZ/zelvora-desktop/fuzz_seeds" "$seeds"
  "$FUZZ/zelvora-desktop/dispatch_fuzz" -runs="$FUZZ_RUNS" -max_total_time="$FUZZ_SECONDS" -timeout=$((30 * SCALE)) \
    -rss_limit_mb=4096 -max_len=8192 -print_final_stats=1 -artifact_prefix="$failures/" "$corpus" "$seeds" \
    "$ROOT/zelvora-desktop/tests/fuzz_regressions" 2>"$BASE/fuzz.log" &
  fuzz_pid=$!
fi

if ((asan_ok)); then
  echo "-- address and undefined-behaviour sanitizers: unit tests"
  jobs=$(nproc)
  [[ -n "$fuzz_pid" && $jobs -gt 1 ]] && jobs=$((jobs - 1))
  count_ctest "$ASAN" "$jobs"
fi

if ((tsan_ok)); then
  echo "-- thread sanitizer: the shell's router, the registries, the run time"
  count_ctest "$TSAN" "$(nproc)" -R '^(ShellHost|Registries|AnalysisSessions|AssistCommand|Runtime)\.'
fi

if [[ -n "$fuzz_pid" ]]; then
  echo "-- fuzzing the dispatcher: ${FUZZ_RUNS} inputs or ${FUZZ_SECONDS} s"
  if wait "$fuzz_pid"; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$BASE/fuzz.log"
    passed=$((passed + 1))
  else
    tail -n 60 "$BASE/fuzz.log" >&2
    echo "sanitizers: the fuzz target failed; its input is in $failures" >&2
    failed=$((failed + 1))
  fi
fi

echo "RESULT sanitizers $passed $failed" >>"$ZEL_RESULTS"
((failed == 0))
