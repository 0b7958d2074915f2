#!/usr/bin/env bash
# Times the built-in linter (lint_js, and style_diags around it) on a 5,000-line TypeScript
# module and eslint's recommended rules on the same file; prints the ratio (goal: >= 10).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
BENCH="$BUILD/zel-diag/js_lint_bench"
[[ -x "$BENCH" ]] || { echo "build first: $BENCH is missing" >&2; exit 1; }
WORK="$(mktemp -d /tmp/zelvora-jsbench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
FIXTURE="$WORK/module.ts"

ZEL_JS_FIXTURE_OUT="$FIXTURE" "$BENCH" --benchmark_filter='BM_(LintJs|StyleDiags)5000Lines' \
  --benchmark_format=json --benchmark_out="$WORK/ours.json" >/dev/null
ms() { python3 -c "import json,sys; b=[x for x in json.load(open('$WORK/ours.json'))['benchmarks'] if x['name']=='$1'][0]; print(b['real_time'])"; }
LINT_MS="$(ms BM_LintJs5000Lines)"
STYLE_MS="$(ms BM_StyleDiags5000Lines)"
ESLINT_MS="$(node "$ROOT/zel-diag/bench/eslint_lint.mjs" "$ROOT/third_party" "$FIXTURE" 5)"

echo "lines:             $(wc -l <"$FIXTURE")"
printf 'lint_js:           %.2f ms\n' "$LINT_MS"
printf 'style_diags:       %.2f ms\n' "$STYLE_MS"
printf 'eslint:            %.2f ms (recommended rules, in-process, warm)\n' "$ESLINT_MS"
python3 -c "print('ratio eslint/lint_js:     %.1fx' % ($ESLINT_MS / $LINT_MS)); print('ratio eslint/style_diags: %.1fx' % ($ESLINT_MS / $STYLE_MS))"
