#!/usr/bin/env bash
# Large replies through each shell's bridge: read_file on files of 100 to 100,000 lines and of 1 and
# 5 MB, timed in the page from the call to the settled reply (with the longest the page's thread was
# held meanwhile, read in the worker and parsed on the page's thread), and the open of a 5 MB plain-text file
# in the workbench. Prints a table with the Qt/WebKitGTK ratio.
# Needs both programs built (scripts/build.sh). ZEL_BENCH_ONLY=qt (or webkitgtk) measures one shell,
# ZEL_BENCH_RUNS the calls per file (7).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
work="$(mktemp -d /tmp/zelvora-bench-reply.XXXXXX)"
trap 'rm -rf "$work"' EXIT
HOME="$work" xvfb-run -a -s "-screen 0 1280x900x24" \
  dbus-run-session -- bash "$ROOT/scripts/suites/desktop/private-keyring.sh" \
  node "$ROOT/scripts/bench-reply.mjs" "$BUILD"
