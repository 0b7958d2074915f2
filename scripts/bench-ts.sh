#!/usr/bin/env bash
# The in-page TypeScript service in headless chromium: time per tsDiagnostics call on 1,000- and
# 5,000-line modules after a one-character edit.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../web"
ZEL_BROWSER_INCLUDE=test/bench/ts.perf.ts npx vitest run --config test/browser/vitest.config.ts --testTimeout=3600000
