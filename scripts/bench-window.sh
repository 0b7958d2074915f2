#!/usr/bin/env bash
# Editor frame times in the real window of both shells, one run: a TypeScript file of 1,000 to
# 100,000 lines is opened in the workbench, typed into and paged through. Prints a table of median
# and p95 key-press-to-frame times with the WebKitGTK/Qt ratio.
# Needs both programs built (scripts/build.sh). ZEL_BENCH_SIZES="1000 3000" narrows the sizes,
# ZEL_BENCH_ONLY=qt (or webkitgtk) measures one shell, ZEL_BENCH_EMOJI=0 leaves out the 3,000-line file
# with an emoji on every line. Files up to 10,000 lines are also typed into a text area alone, with
# the editor's style and the same text, as the floor the engine sets (ZEL_BENCH_ALONE=0 leaves it out).
# A second table gives the dock's cost per key:
# typing into a file of 5,000 symbols with the dock closed, with a folder of 5,000 entries expanded
# and with the Outline shown, each with its ratio to the dock closed (ZEL_BENCH_DOCK=0 leaves it out,
# ZEL_BENCH_SIZES="" leaves out the first).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
work="$(mktemp -d /tmp/zelvora-bench-window.XXXXXX)"
trap 'rm -rf "$work"' EXIT
HOME="$work" xvfb-run -a -s "-screen 0 1280x900x24" \
  dbus-run-session -- bash "$ROOT/scripts/suites/desktop/private-keyring.sh" \
  node "$ROOT/scripts/bench-window.mjs" "$BUILD"
