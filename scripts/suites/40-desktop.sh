#!/usr/bin/env bash
# The real window program: started without a display, then driven under Xvfb (scripts/suites/desktop/).
set -uo pipefail
# Limits that catch a hang grow with the machine's slowness (scripts/test.sh); each check has its
# own (run.mjs), so the one on a whole run is only for a runner that hangs itself.
SCALE="${ZEL_TIME_SCALE:-1}"
passed=0 failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }

if [[ ! -x "$ZEL_BUILD_DIR/zelvora-desktop/app/zelvora" ]]; then
  echo "desktop: no check ran: the window program is not built in $ZEL_BUILD_DIR (ZEL_BUILD_APP off)"
  echo "RESULT desktop 0 1" >>"$ZEL_RESULTS"
  exit 1
fi
# Each window program that was built: the default one, and the WebKitGTK one beside it.
for DIR in "$ZEL_BUILD_DIR/zelvora-desktop/app" "$ZEL_BUILD_DIR/webkitgtk/zelvora-desktop/app"; do
  APP="$DIR/zelvora"
  if [[ ! -x "$APP" ]]; then
    echo "desktop: $APP is not built (ZEL_BUILD_WEBKITGTK=0): its checks do not run"
    continue
  fi
  shell="$(cat "$DIR/zelvora.shell")"

  # Without a display the program stops before any window, whatever its arguments.
  for args in "" "--help --automation some/file.txt"; do
    err="$(env -u DISPLAY -u WAYLAND_DISPLAY timeout $((60 * SCALE)) "$APP" $args 2>&1 >/dev/null)"
    rc=$?
    if [[ $rc -eq 101 && "$err" == *"error while running Zelvora"* ]]; then
      pass "[$shell] no display exits 101 (args: '${args}')"
    else
      fail "[$shell] no display exits 101 (args: '${args}'): status $rc, stderr: $err"
    fi
  done

  # A session bus and Secret Service of the checks' own: the page reads the API key at start.
  # Each check's line is shown as it ends.
  log="$(mktemp)"
  timeout $((3600 * SCALE)) xvfb-run -a -s "-screen 0 1280x900x24" \
    dbus-run-session -- bash "$ZEL_ROOT/scripts/suites/desktop/private-keyring.sh" \
    node "$ZEL_ROOT/scripts/suites/desktop/run.mjs" "$shell" "$APP" "$DIR" "$DIR/web-dist" 2>&1 |
    tee "$log" | grep --line-buffered -E '^(PASS|FAIL)'
  summary="$(grep '^SUMMARY' "$log" | tail -1)"
  if [[ -z "$summary" ]]; then
    tail -20 "$log"
    passed=$((passed + $(grep -c '^PASS' "$log"))) failed=$((failed + $(grep -c '^FAIL' "$log")))
    fail "[$shell] desktop checks ended without a summary"
  else
    read -r _ p f <<<"$summary"
    passed=$((passed + p)) failed=$((failed + f))
  fi
  rm -f "$log"
done

echo "RESULT desktop $passed $failed" >>"$ZEL_RESULTS"
((failed == 0))
