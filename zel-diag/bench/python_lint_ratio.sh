#!/usr/bin/env bash
# Lints one generated Python file through ext_diagnostics in a warm zel-dispatch and with
# pycodestyle inside a warm Python process, the two taking turns so that a change in the
# machine's load hits both; prints the medians and their ratio. A doubled size shows whether the
# time grows linearly. usage: python_lint_ratio.sh [LINES] [RUNS] (default 10000 9)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
DISPATCH="$BUILD/zelvora-desktop/zel-dispatch"
DATA="$(mktemp -d /tmp/zel-pylint-bench.XXXXXX)"
trap 'rm -rf "$DATA"' EXIT
export HOME="$DATA"  # no user settings reach the run
LINES="${1:-10000}"
RUNS="${2:-9}"
# The Debian package installs into the system interpreter, which another python3 on PATH may hide.
PEER_PY=/usr/bin/python3
"$PEER_PY" -c 'import pycodestyle' 2>/dev/null || { echo "pycodestyle is not installed (apt-get install python3-pycodestyle)"; exit 1; }
[[ -x "$DISPATCH" ]] || { echo "build first: $DISPATCH is missing"; exit 1; }

for n in "$LINES" $((LINES * 2)); do
  python3 "$ROOT/zel-diag/bench/gen_python.py" "$n" "$DATA/gen-$n.py"
done
"$PEER_PY" - "$DISPATCH" "$RUNS" "$DATA/gen-$LINES.py" "$DATA/gen-$((LINES * 2)).py" <<'PY'
import json, statistics, subprocess, sys, time
import pycodestyle

dispatch, runs, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
proc = subprocess.Popen([dispatch], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
style = pycodestyle.StyleGuide(max_line_length=88, reporter=pycodestyle.BaseReport)

def ours(request):
    t = time.perf_counter()
    proc.stdin.write(request)
    proc.stdin.flush()
    reply = proc.stdout.readline()
    if not reply.startswith(b"OK ["):
        sys.exit(f"ext_diagnostics failed: {reply[:200]!r}")
    return time.perf_counter() - t

def peer(path, lines):
    t = time.perf_counter()
    style.input_file(path, lines=lines)
    return time.perf_counter() - t

medians = []
for path in files:
    text = open(path).read()
    lines = text.splitlines(True)
    request = ("ext_diagnostics\t" + json.dumps({"path": "gen.py", "text": text}) + "\n").encode()
    ours(request), peer(path, lines)  # warm-up
    a, b = [], []
    for _ in range(runs):
        a.append(ours(request))
        b.append(peer(path, lines))
    o, p = statistics.median(a) * 1e3, statistics.median(b) * 1e3
    medians.append(o)
    print(f"{len(lines)} lines: ext_diagnostics {o:.1f} ms, pycodestyle {p:.1f} ms, ratio {p / o:.1f}x (medians of {runs})")
print(f"doubling the size multiplies the time by {medians[1] / medians[0]:.2f} (2.00 is linear)")
proc.stdin.close()
proc.wait()
PY
