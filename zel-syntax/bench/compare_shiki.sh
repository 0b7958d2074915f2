#!/usr/bin/env bash
# Side-by-side highlighting time of a generated TypeScript file against the npm TextMate
# highlighter; prints the ratio. usage: compare_shiki.sh [LINES...] (default 1000 10000 100000)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
DATA="$BUILD/bench-data"
mkdir -p "$DATA"
for lines in "${@:-1000 10000 100000}"; do
  for n in $lines; do
    file="$DATA/gen-$n.ts"
    [[ -f "$file" ]] || python3 "$ROOT/zel-syntax/bench/gen_sources.py" ts "$n" "$file"
    node "$ROOT/zel-syntax/bench/compare_shiki.mjs" \
      "$file" "$BUILD/zelvora-desktop/read_file_bench" 5
  done
done
