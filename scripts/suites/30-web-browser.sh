#!/usr/bin/env bash
# The editor in a real browser: builds the test host page, serves it on 127.0.0.1 and drives
# headless chromium through playwright-core.
set -uo pipefail
cd "$ZEL_ROOT/web"
if [[ ! -x /usr/bin/chromium ]]; then
  echo "chromium is missing (scripts/setup.sh installs it)"
  echo "RESULT browser 0 1" >>"$ZEL_RESULTS"
  exit 1
fi
out="$(mktemp --suffix=.json)"
npx vitest run --config test/browser/vitest.config.ts --reporter=default --reporter=json --outputFile.json="$out"
rc=$?
node -e '
  const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  console.log(`RESULT browser ${r.numPassedTests} ${r.numFailedTests + (r.success || r.numFailedTests ? 0 : 1)}`);
' "$out" >>"$ZEL_RESULTS" 2>/dev/null || echo "RESULT browser 0 1" >>"$ZEL_RESULTS"
rm -f "$out"
exit $rc
