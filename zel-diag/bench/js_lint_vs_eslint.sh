#!/usr/bin/env bash
# Times the built-in linter (lint_js, and style_diags around it) on a 5,000-line module, written
# once in TypeScript and once in plain JavaScript, and eslint's recommended rules on the same
# files (typescript-eslint's parser for the first, eslint's own for the second); prints the
# ratios (goal: >= 10). usage: js_lint_vs_eslint.sh [RUNS] (default 5)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
BENCH="$BUILD/zel-diag/js_lint_bench"
RUNS="${1:-5}"
[[ -x "$BENCH" ]] || { echo "build first: $BENCH is missing" >&2; exit 1; }
WORK="$(mktemp -d /tmp/zelvora-jsbench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

ZEL_JS_FIXTURE_OUT="$WORK/module.ts" ZEL_PLAIN_JS_FIXTURE_OUT="$WORK/module.js" "$BENCH" \
  --benchmark_filter='BM_(LintJs|LintPlainJs|StyleDiags|StyleDiagsPlainJs)5000Lines' \
  --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$WORK/ours.json" >/dev/null
ms() {
  python3 -c "import json; print([b for b in json.load(open('$WORK/ours.json'))['benchmarks']
    if b['run_name'] == '$1' and b['aggregate_name'] == 'median'][0]['real_time'])"
}
for kind in ts js; do
  if [[ $kind == ts ]]; then
    lint=BM_LintJs5000Lines style=BM_StyleDiags5000Lines peer="typescript-eslint's parser"
  else
    lint=BM_LintPlainJs5000Lines style=BM_StyleDiagsPlainJs5000Lines peer="espree"
  fi
  LINT_MS="$(ms $lint)"
  STYLE_MS="$(ms $style)"
  ESLINT_MS="$(node "$ROOT/zel-diag/bench/eslint_lint.mjs" "$ROOT/third_party" "$WORK/module.$kind" "$RUNS")"
  echo "module.$kind: $(wc -l <"$WORK/module.$kind") lines (medians of $RUNS)"
  printf '  lint_js:      %7.2f ms\n' "$LINT_MS"
  printf '  style_diags:  %7.2f ms\n' "$STYLE_MS"
  printf '  eslint:       %7.2f ms (recommended rules, %s, in-process, warm)\n' "$ESLINT_MS" "$peer"
  python3 -c "print('  ratio eslint/lint_js:     %.1fx' % ($ESLINT_MS / $LINT_MS)); print('  ratio eslint/style_diags: %.1fx' % ($ESLINT_MS / $STYLE_MS))"
done
