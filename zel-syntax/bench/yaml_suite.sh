#!/usr/bin/env bash
# How much of the public YAML test suite yaml>json gets right (a measurement, not a test: the
# suite holds cases no reader is expected to pass). usage: yaml_suite.sh [--list]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
DISPATCH="$BUILD/zelvora-desktop/zel-dispatch"
[[ -x "$DISPATCH" ]] || { echo "build first: $DISPATCH is missing" >&2; exit 1; }
node "$ROOT/zel-syntax/bench/yaml_suite.mjs" "$DISPATCH" "$@"
