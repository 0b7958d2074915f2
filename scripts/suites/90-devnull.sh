#!/usr/bin/env bash
# Tools run by the suites (rustc among them) must leave the null device a character device.
set -uo pipefail
if [[ "$(stat -c %F /dev/null)" == "character special file" ]]; then
  echo "RESULT devnull 1 0" >>"$ZEL_RESULTS"
else
  echo "/dev/null is no longer a character device: $(stat -c %F /dev/null)" >&2
  echo "RESULT devnull 0 1" >>"$ZEL_RESULTS"
  exit 1
fi
