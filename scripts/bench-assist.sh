#!/usr/bin/env bash
# Streamed assistant answers in the real window of both shells: a provider on 127.0.0.1 streams a
# 1 MB and a 5 MB answer in small pieces, and the time from its last piece to the whole answer on
# screen is printed for the explain popup and the fix dialog, with the page's longest task from the
# request to then (ZEL_BENCH_SIZES=20 for the 20 MB answer).
# Needs both programs built (scripts/build.sh). ZEL_BENCH_SIZES="0.5 2" sets the sizes in MB,
# ZEL_BENCH_PIECE the characters per piece (64), ZEL_BENCH_ONLY=qt (or webkitgtk) measures one shell.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
work="$(mktemp -d /tmp/zelvora-bench-assist.XXXXXX)"
trap 'rm -rf "$work"' EXIT
HOME="$work" xvfb-run -a -s "-screen 0 1280x900x24" \
  dbus-run-session -- bash "$ROOT/scripts/suites/desktop/private-keyring.sh" \
  node "$ROOT/scripts/bench-assist.mjs" "$BUILD"
