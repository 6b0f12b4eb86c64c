# Shared by the packaging checks. A failed check is counted and the script goes
# on, so that one run names every fault; finish sets the exit status.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The paths a complete install holds, relative to the prefix, one a line.
# $1: the source tree, whose examples and the manual's pictures are installed too.
expected_paths() {
  grep -v -e '^#' -e '^$' "$here/expected-files.txt"
  local example
  for example in "$1"/examples/*.zov "$1"/examples/*.toml "$1"/examples/*.sh; do
    [ -e "$example" ] && echo "share/doc/zova/examples/$(basename "$example")"
  done
  manual_pictures "$1" | sed 's|^|share/zova/documentation/|'
  return 0
}

# The pictures the manual names (pictures/NAME.png), each once.
manual_pictures() {
  grep -o '<img [^>]*src="pictures/[^"]*\.png"' "$1/documentation/information.html" \
    | sed 's/.*src="//; s/"$//' | LC_ALL=C sort -u
}

# Every file and link below $1, relative to it, sorted.
tree_paths() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }

# The value of key $2 in the [Desktop Entry] group of file $1.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -n 1; }
