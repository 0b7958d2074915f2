#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Ends with one line
# "N passed, N failed" adding up all runners; exits non-zero when anything failed, and when a suite
# ran no check.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Minutes and seconds since a reading of SECONDS.
took() { local s=$((SECONDS - $1)); printf '%dm%02ds' $((s / 60)) $((s % 60)); }
begin=$SECONDS
export ZEL_RESULTS="$(mktemp /tmp/zelvora-results.XXXXXX)"
trap 'rm -f "$ZEL_RESULTS"' EXIT
"$ROOT/scripts/setup.sh" || exit 1
source "$ROOT/scripts/node-path.sh"
"$ROOT/scripts/checkout-writes.sh" "$ROOT" "$ROOT/scripts/build.sh" || exit 1
times=("setup and build $(took "$begin")")
echo "== setup and build took $(took "$begin")"

# Tests never see the real home folder; toolchains that live there keep working.
REAL_HOME="$HOME"
# Suites that build (the sanitizer builds) share the compiler cache of the real home.
export CCACHE_DIR="${CCACHE_DIR:-$REAL_HOME/.cache/ccache}"
export RUSTUP_HOME="${RUSTUP_HOME:-$REAL_HOME/.rustup}" CARGO_HOME="${CARGO_HOME:-$REAL_HOME/.cargo}"
export ZEL_TEST_HOME="$(mktemp -d /tmp/zelvora-test-home.XXXXXX)"
export HOME="$ZEL_TEST_HOME" ZEL_ROOT="$ROOT" ZEL_BUILD_DIR="${ZEL_BUILD_DIR:-$ROOT/build}"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
trap 'rm -rf "$ZEL_TEST_HOME" "$ZEL_RESULTS"' EXIT

# The limits that catch a hung test (ctest's, the desktop checks', the page tests') are multiplied
# by this: a healthy run on few cores or on a busy machine takes longer, a hang still ends.
# 1 on 8 idle cores: 8 over the cores this run may use (taskset narrows them), rounded up, times one
# more for each task per core waiting at the start. ZEL_TIME_SCALE set beforehand wins.
if [[ -z "${ZEL_TIME_SCALE:-}" ]]; then
  cores=$(nproc) online=$(nproc --all)
  read -r load _ </proc/loadavg
  busy=$(awk -v l="$load" -v n="$online" 'BEGIN { printf "%d", l / n }')
  ZEL_TIME_SCALE=$(( ((8 + cores - 1) / cores) * (1 + busy) ))
fi
export ZEL_TIME_SCALE
echo "time limits x${ZEL_TIME_SCALE} ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"

status=0 suites=0
# ZEL_SUITES (a regular expression over the suites' names) runs only some of them.
for suite in "$ROOT"/scripts/suites/*.sh; do
  [[ -z "${ZEL_SUITES:-}" || "$(basename "$suite" .sh)" =~ $ZEL_SUITES ]] || continue
  name="$(basename "$suite" .sh)" start=$SECONDS results=$(wc -l <"$ZEL_RESULTS")
  suites=$((suites + 1))
  echo "== $name"
  bash "$suite" || status=1
  # A suite whose checks all went missing (nothing built, a filter that matches nothing) fails.
  ran=$(tail -n +$((results + 1)) "$ZEL_RESULTS" | awk '$1 == "RESULT" { n += $3 + $4 } END { print n + 0 }')
  if ((ran == 0)); then
    echo "== $name ran no check"
    echo "RESULT $name 0 1" >>"$ZEL_RESULTS"
  fi
  echo "== $name took $(took "$start")"
  times+=("$name $(took "$start")")
done
if ((suites == 0)); then
  echo "ZEL_SUITES='${ZEL_SUITES}' matches no suite of scripts/suites/"
  echo "RESULT suites 0 1" >>"$ZEL_RESULTS"
fi

passed=0 failed=0
while read -r _ _ p f; do
  passed=$((passed + p)) failed=$((failed + f))
done < <(grep '^RESULT ' "$ZEL_RESULTS")
((failed > 0)) && status=1
printf '%s\n' "times:" "${times[@]/#/  }" "  total $(took "$begin")"
echo "$passed passed, $failed failed"
exit $status
