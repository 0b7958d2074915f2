# Sourced by the scripts that run node: where setup.sh installed the pinned Node (the machine's own
# being too old for the page's tools), it goes first on PATH, with its npm and npx.
ZEL_NODE_BIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/third_party/node/node_modules/.bin"
if [[ -x "$ZEL_NODE_BIN/node" && ":$PATH:" != *":$ZEL_NODE_BIN:"* ]]; then
  export PATH="$ZEL_NODE_BIN:$PATH"
fi

# Whether the node on PATH runs Vite 8 and Vitest 4: ^20.19 or >=22.12. Asked with --version, which
# even a node that cannot load its own modules answers.
node_fits() {
  local v
  v="$(node --version 2>/dev/null)" || return 1
  [[ "$v" =~ ^v([0-9]+)\.([0-9]+)\. ]] || return 1
  local major="${BASH_REMATCH[1]}" minor="${BASH_REMATCH[2]}"
  ((major == 20 && minor >= 19 || major == 22 && minor >= 12 || major > 22))
}
