#!/usr/bin/env bash
# Editor frame times in headless chromium on a large document (ZEL_BENCH_LINES, 100,000 by
# default): prints median and p95 of key-press-to-frame times for typing and paging.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"
cd "$ROOT/web"
ZEL_BROWSER_INCLUDE=test/bench/editor.perf.ts npx vitest run --config test/browser/vitest.config.ts --testTimeout=3600000
