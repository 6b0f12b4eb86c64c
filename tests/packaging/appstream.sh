#!/usr/bin/env bash
# The installed AppStream entry validates (pedantic, offline), alone and with
# the desktop entry it launches, and names the programs and the version the
# install holds.
#   appstream.sh PREFIX VERSION
set -uo pipefail
. "$(dirname "$0")/common.sh"
prefix=$1 version=$2
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed (apt-get install appstream)"; exit 77; }

entries=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#entries[@]} -eq 1 ] && [ -e "${entries[0]}" ] || { fail "share/metainfo holds no single entry: ${entries[*]}"; finish; }
entry=${entries[0]}

report=$(appstreamcli validate --no-net --pedantic "$entry" 2>&1) || fail "appstreamcli validate:"$'\n'"$report"
# The tree: the entry's launchable is the installed desktop entry.
report=$(appstreamcli validate-tree --no-net --pedantic "$prefix" 2>&1) || fail "appstreamcli validate-tree:"$'\n'"$report"

# The file is named for its id, as the software centres look it up.
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$entry")
[ "$(basename "$entry")" = "$id.metainfo.xml" ] || fail "$(basename "$entry") is not named for its id $id"
for program in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$entry"); do
  [ -x "$prefix/bin/$program" ] || fail "the entry provides $program, which is not in bin/"
done
grep -q "<release version=\"$version\"" "$entry" || fail "the entry has no release $version"
types=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$entry")
grep -q "<mime-type type=\"$types\"" "$prefix/share/mime/packages/zova.xml" \
  || fail "the entry's media type $types is not the installed MIME type"

finish
