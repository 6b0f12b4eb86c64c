#!/usr/bin/env bash
# Runs three copies of one test program at once, as two build folders' suites
# (or two people's) do on one machine; each copy must pass as it does alone.
# Usage: concurrent-runs.sh PROGRAM [REPEATS]
set -u
program=$1
repeats=${2:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
logs=$(mktemp -d)
for i in 1 2 3; do
  "$program" --gtest_repeat="$repeats" >"$logs/$i.log" 2>&1 &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
if [ "$failed" -ne 0 ]; then
  grep -h -A6 "Failure\|exception" "$logs"/*.log | head -n 40
fi
rm -rf "$logs"
exit "$failed"
