#!/usr/bin/env bash
# How time and peak memory of the syntax commands grow with the text, and where the syntax budget
# gives way to the plain plan: one process per call, through the headless driver.
# usage: budget_growth.sh [MEGABYTES...]   (generated TypeScript; default 1 3 10 30 100)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${ZEL_BUILD_DIR:-$ROOT/build}"
DRIVER="$BUILD/zelvora-desktop/zel-dispatch"
DATA="$BUILD/bench-data"
mkdir -p "$DATA"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One call: seconds, processor seconds (the budget counts these), peak resident MiB, and whether any
# span is coloured.
measure() {
  local label="$1" input="$2"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$DRIVER" <"$input" >"$work/out"
  read -r secs user sys kib <"$work/time"
  local coloured=plain
  grep -q '"role":"\(keyword\|type\|function\|string\|number\|comment\|attribute\|punctuation\)"' "$work/out" && coloured=coloured
  printf '%-34s %9s s %9s s cpu %8d MiB  %s\n' "$label" "$secs" "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')" $((kib / 1024)) "$coloured"
}

# A request line for the driver from a text file: command, path, and the text as a JSON string.
request() {
  python3 - "$@" <<'PY'
import json, sys
cmd, path, src, out = sys.argv[1:5]
text = open(src, encoding="utf-8").read()
args = {"path": path, "text": text}
if cmd == "analyze":
    args = {"id": 1, "path": path, "text": text, "withDiagnostics": True}
if cmd == "read_file":
    args = {"path": src}
open(out, "w").write(cmd + "\t" + json.dumps(args) + "\n")
PY
}

sizes=("$@")
((${#sizes[@]})) || sizes=(1 3 10 30 100)
echo "generated TypeScript (about 31 bytes a line)"
for mb in "${sizes[@]}"; do
  lines=$((mb * 1000000 / 31))
  src="$DATA/gen-$lines.ts"
  [[ -f "$src" ]] || python3 "$ROOT/zel-syntax/bench/gen_sources.py" ts "$lines" "$src"
  for cmd in read_file rehighlight analyze; do
    request "$cmd" a.ts "$src" "$work/in"
    measure "$cmd $mb MB ($lines lines)" "$work/in"
  done
done

echo "one line of JavaScript"
for mb in 1 4 16; do
  python3 -c "import sys; open(sys.argv[1],'w').write('var a = \"x\" + 1; ' * ($mb * 1000000 // 17))" "$work/line.js"
  request rehighlight a.js "$work/line.js" "$work/in"
  measure "rehighlight $mb MB" "$work/in"
done

echo "runaway error recovery (unbudgeted: minutes)"
for spec in 'a.go|<!--|8000' 'a.cpp|<-|8000' 'a.cs|<!--|8000' 'a.rs|é|40000'; do
  IFS='|' read -r path unit times <<<"$spec"
  [[ "$unit" == é ]] && unit=$'\u00e9\u0083'
  python3 -c "import sys; open(sys.argv[1],'w').write(sys.argv[2] * int(sys.argv[3]))" "$work/runaway" "$unit" "$times"
  request analyze "$path" "$work/runaway" "$work/in"
  measure "analyze $path ${#unit}x$times" "$work/in"
done
