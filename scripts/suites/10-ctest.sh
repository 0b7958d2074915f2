#!/usr/bin/env bash
# The backend's GoogleTest suites through CTest.
set -uo pipefail
log="$(mktemp)"
(cd "$ZEL_BUILD_DIR" && ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout $((300 * ${ZEL_TIME_SCALE:-1}))) 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
total=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
failed=$(grep -oE '[0-9]+ tests failed out of' "$log" | grep -oE '^[0-9]+' || echo 0)
# A run that failed without a summary (a crash in discovery, no test found) still counts as a failure.
if [[ $rc -ne 0 && ${failed:-0} -eq 0 ]]; then failed=1; fi
passed=$(( ${total:-0} - failed ))
echo "RESULT ctest $(( passed > 0 ? passed : 0 )) $failed" >>"$ZEL_RESULTS"
rm -f "$log"
exit $rc
