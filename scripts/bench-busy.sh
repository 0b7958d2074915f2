#!/usr/bin/env bash
# The window while its page or backend is busy, in each built shell: close request to the quit
# question (right after a key into a 3 MB one-line JSON, a 5 MB one-line bundle, a 10 MB and a 50 MB
# log, each with unsaved changes; while the backend analyses an 884 KB one-line SVG or formats a
# 19 MB JSON), a folder of 50,000 entries expanded in the Files dock and the keys after it, and the
# first keys into a small TypeScript file after start-up. Prints one line per figure.
# Usage: scripts/bench-busy.sh [APP_DIR...]; without arguments the two programs of the build
# (ZEL_BUILD_DIR or build/). An APP_DIR holds zelvora, zelvora.shell, web-dist, zel-x11-poke and
# zel-drag-source, as the build's app folder does: a copy of an older build's gives the figures
# before a change. ZEL_BENCH_BUSY="close folder keys" picks the parts.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
dirs=("$@")
((${#dirs[@]})) || dirs=("$BUILD/zelvora-desktop/app" "$BUILD/webkitgtk/zelvora-desktop/app")
for DIR in "${dirs[@]}"; do
  [[ -x "$DIR/zelvora" ]] || continue
  echo "== $DIR"
  work="$(mktemp -d /tmp/zelvora-bench-busy.XXXXXX)"
  HOME="$work" xvfb-run -a -s "-screen 0 1280x900x24" \
    dbus-run-session -- bash "$ROOT/scripts/suites/desktop/private-keyring.sh" \
    node "$ROOT/scripts/bench-busy.mjs" "$(cat "$DIR/zelvora.shell")" "$DIR/zelvora" "$DIR" "$DIR/web-dist" || true
  rm -rf "$work"
done
