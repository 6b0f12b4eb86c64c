#!/usr/bin/env bash
# Makes the Debian package with CPack, as script/package does, and checks its
# control fields and that it holds exactly the install tree under /usr.
#   debian-package.sh CPACK BUILD_DIR SOURCE_DIR OUT_DIR
set -uo pipefail
. "$(dirname "$0")/common.sh"
cpack=$1 build=$2 source=$3 out=$4

rm -rf "$out" && mkdir -p "$out"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  fail "cpack -G DEB failed"
  finish
fi
deb="$out/zova_1.0_$(dpkg --print-architecture).deb"
[ -e "$deb" ] || { fail "cpack made no $(basename "$deb"): $(ls "$out")"; finish; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zova ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not 'Name <address>': $(field Maintainer)"
# An address that reaches someone: none of the names kept for examples and
# tests (RFC 2606, RFC 6761).
[[ "$(field Maintainer)" =~ @([^\>]+\.)?(example|invalid|test|localhost|example\.(org|com|net))\>$ ]] \
  && fail "Maintainer is a placeholder address: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
# It says what the programs do: run files, results files, vector pictures.
for word in "run files" HDF5 SVG PDF; do
  grep -qF "$word" <<<"$(field Description)" || fail "the Description does not mention $word"
done

# Depends: the libraries the binaries link (found by dpkg-shlibdeps), with
# libqt6svg6 for the SVG icon plugins, and what is only loaded at run time.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in fonts-liberation libqt6svg6 libqt6widgets6 libqt6core6 libc6 libstdc++6; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done

# The files: what a complete install holds, under /usr and nowhere else.
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/ -> .*/, ""); print $NF }' | sed 's|^\./||' | LC_ALL=C sort)
expected=$(expected_paths "$source" | sed 's|^|usr/|' | LC_ALL=C sort)
missing=$(LC_ALL=C comm -23 <(echo "$expected") <(echo "$listing"))
extra=$(LC_ALL=C comm -13 <(echo "$expected") <(echo "$listing"))
[ -z "$missing" ] || fail "missing from the package:"$'\n'"$missing"
[ -z "$extra" ] || fail "in the package but not expected:"$'\n'"$extra"

root="$out/root"
dpkg-deb -x "$deb" "$root"
# No Path=: the desktop starts the program in the user's home, where the user
# may write (a default.zov, the files a run leaves).
path=$(desktop_value "$root/usr/share/applications/zova.desktop" Path)
[ -z "$path" ] || fail "the packaged desktop entry has Path=$path, expected none (the user's home)"
# The programs hold no path of the trees they were built from: the package
# must work wherever it is installed.
for program in zova zova-run; do
  [ -e "$root/usr/bin/$program" ] || continue
  file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
  for tree in "$(realpath "$source")" "$(realpath "$build")"; do
    found=$(strings "$root/usr/bin/$program" | grep -F -- "$tree" | head -n 3)
    [ -z "$found" ] || fail "usr/bin/$program holds the path of $tree:"$'\n'"$found"
  done
done
# toml++ is compiled into zova-run: its authors and licence are named.
grep -q 'toml++' "$root/usr/share/doc/zova/copyright" && grep -q 'Mark Gillard' "$root/usr/share/doc/zova/copyright" \
  || fail "the copyright file does not name toml++, which zova-run holds"

# Debian's own checks, pedantic ones included; information tags are not
# faults (the manual lies in the data folder on purpose, and the program's
# messages keep their own spelling).
if command -v lintian >/dev/null; then
  tags=$(lintian --pedantic --fail-on none "$deb" 2>/dev/null | grep -E '^[EWP]: ')
  [ -z "$tags" ] || fail "lintian --pedantic:"$'\n'"$tags"
else
  echo "lintian is not installed: its checks are left out (apt-get install lintian)"
fi

finish
