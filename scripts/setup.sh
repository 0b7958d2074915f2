#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks for building and testing Zelvora. Idempotent: when
# everything is present it only checks, in a few seconds.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/node-path.sh"

APT_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  nlohmann-json3-dev libfyaml-dev libtomlplusplus-dev libcmark-dev libcurl4-openssl-dev
  libssl-dev libbrotli-dev libsecret-1-dev libicu-dev libwebkit2gtk-4.1-dev libgtk-3-dev
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qt6-gtk-platformtheme
  libgtest-dev libgmock-dev libbenchmark-dev
  shellcheck clang libclang-rt-14-dev rustc rustfmt golang-go python3 python3-pycodestyle
  chromium xvfb xauth webkit2gtk-driver dbus-x11 imagemagick xclip fonts-noto-color-emoji
  dbus-daemon dbus-bin gnome-keyring
)

find_missing() {
  missing=()
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
}
find_missing
if ((${#missing[@]})); then
  # Two runs set up at once take turns, and the second installs only what the first left out;
  # apt itself waits for any other program holding its locks.
  exec 9>/var/lock/zelvora-setup.lock
  flock 9
  find_missing
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_wait=(-o DPkg::Lock::Timeout=900)
  apt-get "${apt_wait[@]}" update -qq
  apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages, from the committed lock files; reinstalled only when a lock file changed.
npm_install() {
  local dir="$1" stamp hash
  stamp="$dir/node_modules/.zelvora-lock"
  hash="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
  if [[ -f "$stamp" && "$(cat "$stamp")" == "$hash" ]]; then return; fi
  echo "setup: npm ci in ${dir#"$ROOT"/}"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$hash" >"$stamp"
}
# A node too old for the page's tools (Debian 12's is 18) stays as it is: its npm installs the
# pinned Node and npm from the npm registry into third_party/node, which node-path.sh puts first.
if ! node_fits; then
  echo "setup: node $(node --version 2>/dev/null || echo '(none)') is too old for Vite and Vitest (^20.19 or >=22.12)"
  npm_install "$ROOT/third_party/node"
  source "$ROOT/scripts/node-path.sh"
  if ! node_fits; then
    echo "setup: the node installed into third_party/node does not run here: $(node --version 2>&1)" >&2
    exit 1
  fi
fi
npm_install "$ROOT/third_party"
npm_install "$ROOT/web"
