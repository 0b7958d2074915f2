#!/usr/bin/env bash
# The page: type check, then the Vitest suites.
set -uo pipefail
cd "$ZEL_ROOT/web"
if ! npx tsc --noEmit; then
  echo "RESULT tsc 0 1" >>"$ZEL_RESULTS"
  exit 1
fi
out="$(mktemp --suffix=.json)"
npx vitest run --reporter=default --reporter=json --outputFile.json="$out"
rc=$?
node -e '
  const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  console.log(`RESULT vitest ${r.numPassedTests} ${r.numFailedTests + (r.success || r.numFailedTests ? 0 : 1)}`);
' "$out" >>"$ZEL_RESULTS" 2>/dev/null || echo "RESULT vitest 0 1" >>"$ZEL_RESULTS"
rm -f "$out"
exit $rc
