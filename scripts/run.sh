#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (under Xvfb when there is no display).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
APP="$ROOT/build/zelvora-desktop/app/zelvora"
if [[ ! -x "$APP" ]]; then
  echo "run: the window program is not built (configure with -DZEL_BUILD_APP=ON)"
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$APP"
fi
exec "$APP"
