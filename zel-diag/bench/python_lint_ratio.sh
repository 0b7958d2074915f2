#!/usr/bin/env bash
# Lints one generated Python file through ext_diagnostics (zel-dispatch) and with pycodestyle,
# and prints the time ratio, with and without each program's start-up: the per-file time is
# (time of K runs in one process - time of 1) / (K - 1). A doubled size shows whether the time
# grows linearly. usage: python_lint_ratio.sh [LINES] (default 10000)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
DISPATCH="$BUILD/zelvora-desktop/zel-dispatch"
DATA="$(mktemp -d /tmp/zel-pylint-bench.XXXXXX)"
trap 'rm -rf "$DATA"' EXIT
export HOME="$DATA"  # no user settings reach the run
LINES="${1:-10000}"
K=6
# The Debian package installs into the system interpreter, which another python3 on PATH may hide.
PEER_PY=/usr/bin/python3
"$PEER_PY" -c 'import pycodestyle' 2>/dev/null || { echo "pycodestyle is not installed (apt-get install python3-pycodestyle)"; exit 1; }
[[ -x "$DISPATCH" ]] || { echo "build first: $DISPATCH is missing"; exit 1; }

# Best wall time in seconds of a shell command over N runs.
best_of() {
  python3 - "$1" "$2" <<'PY'
import subprocess, sys, time
runs, cmd = int(sys.argv[1]), sys.argv[2]
best = 1e9
for _ in range(runs):
    t = time.perf_counter()
    subprocess.run(cmd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    best = min(best, time.perf_counter() - t)
print(f"{best:.6f}")
PY
}

measure() {
  local n=$1 file="$DATA/gen-$1.py"
  python3 "$ROOT/zel-diag/bench/gen_python.py" "$n" "$file"
  python3 -c 'import json,sys; print("ext_diagnostics\t" + json.dumps({"path": "gen.py", "text": open(sys.argv[1]).read()}))' "$file" >"$file.req"
  for _ in $(seq "$K"); do cat "$file.req"; done >"$file.reqs"
  local copies=() lines
  for i in $(seq "$K"); do cp "$file" "$DATA/copy-$n-$i.py"; copies+=("$DATA/copy-$n-$i.py"); done
  lines=$(wc -l <"$file")
  local o1 ok t1 tk
  o1=$(best_of 5 "'$DISPATCH' <'$file.req'")
  ok=$(best_of 5 "'$DISPATCH' <'$file.reqs'")
  t1=$(best_of 3 "'$PEER_PY' -m pycodestyle --max-line-length=88 '$file'")
  tk=$(best_of 3 "'$PEER_PY' -m pycodestyle --max-line-length=88 ${copies[*]}")
  python3 - "$lines" "$K" "$o1" "$ok" "$t1" "$tk" "$DATA/ours-$n" <<'PY'
import sys
lines, k = sys.argv[1], int(sys.argv[2])
o1, ok, t1, tk = map(float, sys.argv[3:7])
ours, theirs = (ok - o1) / (k - 1), (tk - t1) / (k - 1)
print(f"{lines} lines, whole run:  zelvora {o1*1e3:.1f} ms, pycodestyle {t1*1e3:.1f} ms, ratio {t1/o1:.1f}x")
print(f"{lines} lines, per file:   zelvora {ours*1e3:.1f} ms, pycodestyle {theirs*1e3:.1f} ms, ratio {theirs/ours:.1f}x")
open(sys.argv[7], "w").write(str(ours))
PY
}

measure "$LINES"
measure $((LINES * 2))
python3 -c "import sys; a,b=(float(open(p).read()) for p in sys.argv[1:]); print(f'doubling the size multiplies the per-file time by {b/a:.2f} (2.00 is linear)')" "$DATA/ours-$LINES" "$DATA/ours-$((LINES * 2))"
