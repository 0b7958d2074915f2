#!/usr/bin/env bash
# The in-page TypeScript service: time per tsDiagnostics call on 1,000- and 5,000-line modules after
# a one-character edit, in headless chromium and in the real window of each built shell (under
# Xvfb); the window's start-up to the first painted editor and the page script's size before and
# after Brotli.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
cd "$ROOT/web"
ZEL_BROWSER_INCLUDE=test/bench/ts.perf.ts npx vitest run --config test/browser/vitest.config.ts --testTimeout=3600000
for DIR in "$BUILD/zelvora-desktop/app" "$BUILD/webkitgtk/zelvora-desktop/app"; do
  [[ -x "$DIR/zelvora" ]] || continue
  HOME="$(mktemp -d)" xvfb-run -a -s "-screen 0 1280x900x24" \
    node "$ROOT/scripts/bench-ts-window.mjs" "$(cat "$DIR/zelvora.shell")" "$DIR/zelvora" "$DIR" "$DIR/web-dist"
done
