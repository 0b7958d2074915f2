#!/usr/bin/env bash
# Usage: checkout-writes.sh CHECKOUT COMMAND...
# Runs COMMAND (the build) in a git checkout and fails when it changed a file there. The build
# writes the page's copies of backend tables into the page's sources; a copy it rewrote was
# committed stale, and the page's own runs (type check, unit and browser tests) read the copy.
# Adds a "RESULT checkout-writes" line to ZEL_RESULTS; exits non-zero only when COMMAND failed.
set -uo pipefail
dir="$1"
shift

# The files that differ from the commit, each after a hash of its bytes.
state() {
  git -C "$dir" ls-files -z --modified --others --exclude-standard |
    while IFS= read -r -d '' f; do
      printf '%s %s\n' "$(sha256sum <"$dir/$f" 2>/dev/null | cut -c1-64)" "$f"
    done | sort
}

if ! git -C "$dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "checkout-writes: $dir is not a git checkout, so what the build writes there is not compared"
  exec "$@"
fi
before="$(state)"
"$@" || exit
wrote="$(comm -13 <(echo "$before") <(state) | cut -d' ' -f2-)"
if [[ -n "$wrote" ]]; then
  echo "checkout-writes: the build rewrote these files, so the copies committed were stale; commit them as the build wrote them:"
  sed 's/^/  /' <<<"$wrote"
  echo "RESULT checkout-writes 0 1" >>"$ZEL_RESULTS"
else
  echo "RESULT checkout-writes 1 0" >>"$ZEL_RESULTS"
fi
