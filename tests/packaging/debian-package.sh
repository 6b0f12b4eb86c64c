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
[ -n "$(field Description)" ] || fail "no Description"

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
for program in zova zova-run; do
  [ -e "$root/usr/bin/$program" ] || continue
  file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
done

finish
