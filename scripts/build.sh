#!/usr/bin/env bash
# Configures and builds the backend (and the page it embeds) into build/, and the window program on
# WebKitGTK beside the default one on Qt WebEngine into build/webkitgtk/ (ZEL_BUILD_WEBKITGTK=0 skips it).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
source "$ROOT/scripts/node-path.sh"
# The build runs the node it was configured with: a folder configured with another one (before
# setup.sh installed its own) is configured again.
NODE="$(command -v node || true)"
configured() {
  [[ -f "$1/build.ninja" ]] && awk -v node="$NODE" 'sub(/^NODE_PROGRAM:[A-Z]*=/, "") { same = $0 == node } END { exit !same }' "$1/CMakeCache.txt"
}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Worktrees and fresh clones share one cache: paths are taken relative to the checkout.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
if ! configured "$BUILD"; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNODE_PROGRAM="$NODE" >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)"
if [[ "${ZEL_BUILD_WEBKITGTK:-1}" == 1 ]]; then
  if ! configured "$BUILD/webkitgtk"; then
    cmake -S "$ROOT" -B "$BUILD/webkitgtk" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SHELL=webkitgtk -DNODE_PROGRAM="$NODE" \
      -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
  fi
  cmake --build "$BUILD/webkitgtk" -j"$(nproc)" --target zelvora zel-x11-poke zel-drag-source zel-dispatch
fi
