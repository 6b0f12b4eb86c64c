#!/usr/bin/env bash
# The installed man pages render without warnings, and the one of zova-run
# names every option the program itself lists in --help.
#   man-pages.sh PREFIX
set -uo pipefail
. "$(dirname "$0")/common.sh"
prefix=$1
command -v man >/dev/null || { echo "man is not installed"; exit 77; }

render() { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$@"; }

for page in zova zova-run; do
  file="$prefix/share/man/man1/$page.1.gz"
  warnings=$(render -Tutf8 -Z "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1 renders with warnings:"$'\n'"$warnings"
  render "$file" 2>/dev/null | grep -qE "^ +$page +- " || fail "$page.1 has no NAME line for $page"
done

text=$(render "$prefix/share/man/man1/zova-run.1.gz" 2>/dev/null)
help=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/zova-run" --help 2>&1) || fail "zova-run --help failed"
for option in $(echo "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$text" || fail "zova-run --help lists $option, the man page does not"
done
for status in 0 2 3 4; do
  grep -qE "^ +$status +[A-Z]" <<<"$text" || fail "the man page does not explain exit status $status"
done

finish
