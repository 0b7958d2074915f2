#!/usr/bin/env bash
# The test command's own scripts (scripts/tests/): a suite that runs nothing fails, what the build
# writes into the checkout is caught, the desktop checks' waits grow with a slow machine.
set -uo pipefail
out="$(mktemp)"
node --test --test-reporter=tap "$ZEL_ROOT"/scripts/tests/*.test.mjs 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
passed=$(awk '/^# pass / { print $3 }' "$out") failed=$(awk '/^# fail / { print $3 }' "$out")
if [[ $rc -ne 0 && ${failed:-0} -eq 0 ]]; then failed=1; fi
echo "RESULT scripts ${passed:-0} ${failed:-0}" >>"$ZEL_RESULTS"
rm -f "$out"
exit $rc
