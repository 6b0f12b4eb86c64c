#!/usr/bin/env bash
# The installed MIME file makes *.zov a text type of its own, as the desktop's
# MIME database reads it.
#   mime-type.sh PREFIX WORK_DIR
set -uo pipefail
. "$(dirname "$0")/common.sh"
prefix=$1 work=$2
xml="$prefix/share/mime/packages/zova.xml"

# Build a database from this file alone, as update-mime-database does on
# install, and read the type of *.zov back from it.
rm -rf "$work" && mkdir -p "$work/packages"
cp "$xml" "$work/packages/"
# It reports a malformed or unknown element but still succeeds: read its words.
report=$(update-mime-database "$work" 2>&1)
if [ $? -ne 0 ] || grep -qiE 'error|warning|unknown' <<<"$report"; then
  fail "update-mime-database:"$'\n'"$report"
fi
type=$(awk -F: '$3 == "*.zov" { print $2 }' "$work/globs2" 2>/dev/null)
if [ -z "$type" ]; then
  fail "the database has no type for *.zov"
else
  [[ "$type" == application/* ]] || fail "*.zov maps to $type, expected an application/ type"
  grep -qx "$type text/plain" "$work/subclasses" 2>/dev/null \
    || fail "$type is not a subclass of text/plain (text editors would not offer to open it)"
fi
grep -q "<comment>" "$xml" || fail "zova.xml has no comment"

finish
