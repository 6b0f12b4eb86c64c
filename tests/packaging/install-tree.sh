#!/usr/bin/env bash
# The install made by stage-install.sh holds exactly the files a complete
# install must hold, each of the right kind.
#   install-tree.sh SOURCE_DIR PREFIX
set -uo pipefail
. "$(dirname "$0")/common.sh"
source=$1 prefix=$(realpath "$2")

expected=$(expected_paths "$source" | LC_ALL=C sort)
actual=$(tree_paths "$prefix")
missing=$(LC_ALL=C comm -23 <(echo "$expected") <(echo "$actual"))
extra=$(LC_ALL=C comm -13 <(echo "$expected") <(echo "$actual"))
[ -z "$missing" ] || fail "missing from the install:"$'\n'"$missing"
[ -z "$extra" ] || fail "installed but not expected (build tools or stray files?):"$'\n'"$extra"
ls "$source"/examples/*.zov >/dev/null 2>&1 || fail "no example parameter files in examples/"

for program in bin/zova bin/zova-run share/doc/zova/examples/sweep.sh; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done

# The documents of share/doc are links into the data folder, and must resolve.
for name in information.html information.pdf; do
  link="$prefix/share/doc/zova/$name"
  [ -L "$link" ] || fail "share/doc/zova/$name is not a link"
  [ -e "$link" ] && cmp -s "$link" "$prefix/share/zova/documentation/$name" \
    || fail "share/doc/zova/$name does not lead to the installed manual"
done
file -b "$prefix/share/zova/documentation/information.pdf" | grep -q '^PDF document' \
  || fail "information.pdf is not a PDF document"
# The HTML opened through share/doc finds its pictures there too.
[ -L "$prefix/share/doc/zova/pictures" ] && [ -d "$prefix/share/doc/zova/pictures" ] \
  || fail "share/doc/zova/pictures is not a link to the manual's pictures"
pictures=$(manual_pictures "$source")
[ -n "$pictures" ] || fail "the manual names no pictures"
for picture in $pictures; do
  file -b "$prefix/share/zova/documentation/$picture" | grep -q '^PNG image data' \
    || fail "$picture is not a PNG picture"
done

# Each PNG of the icon is a real image of the size its folder names.
for png in "$prefix"/share/icons/hicolor/*x*/apps/zova.png; do
  [ -e "$png" ] || continue
  size=$(basename "$(dirname "$(dirname "$png")")")
  want="PNG image data, ${size%x*} x ${size#*x}"
  file -b "$png" | grep -q "^$want" || fail "$png is not '$want': $(file -b "$png")"
done

for page in "$prefix"/share/man/man1/*.gz; do
  gzip -t "$page" 2>/dev/null || fail "$page is not gzip data"
done

# The installed runner works away from the build tree and accepts every
# example the package ships. Its tables go to a scratch file: no test writes
# to the machine's /dev nodes.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for example in "$prefix"/share/doc/zova/examples/*.zov; do
  [ -e "$example" ] || continue
  (cd / && QT_QPA_PLATFORM=offscreen "$prefix/bin/zova-run" "$example" --quiet -o "$scratch/table.txt")
  status=$?
  [ $status -eq 0 ] || fail "the installed zova-run rejects ${example##*/} (status $status)"
  [ -s "$scratch/table.txt" ] || fail "the installed zova-run wrote no table for ${example##*/}"
done

# The desktop entry names no working folder (the desktop starts the program
# in the user's home); the program finds its manual beside its bin/.
entry="$prefix/share/applications/zova.desktop"
if [ -e "$entry" ]; then
  path=$(desktop_value "$entry" Path)
  [ -z "$path" ] || fail "Path=$path, expected none (the user's home)"
  [ -e "$prefix/share/zova/documentation/information.html" ] || fail "$prefix/share/zova holds no documentation/"
fi

finish
