#!/usr/bin/env bash
# The installed desktop entry validates and ties together the program, its
# icon and the parameter file type.
#   desktop-entry.sh PREFIX
set -uo pipefail
. "$(dirname "$0")/common.sh"
prefix=$1
entry="$prefix/share/applications/zova.desktop"
mime="$prefix/share/mime/packages/zova.xml"

# Errors fail the validator; warnings are faults too. Hints (the entry names
# both Science and Education, as intended) are not.
report=$(desktop-file-validate "$entry" 2>&1)
if [ $? -ne 0 ] || grep -qE ': (error|warning):' <<<"$report"; then
  fail "desktop-file-validate:"$'\n'"$report"
fi

[ "$(desktop_value "$entry" Type)" = Application ] || fail "Type is not Application"
exec_line=$(desktop_value "$entry" Exec)
[ "$exec_line" = "zova %f" ] || fail "Exec=$exec_line, expected 'zova %f' (one file from the file manager)"
[ "$(desktop_value "$entry" Terminal)" = false ] || fail "Terminal is not false"

icon=$(desktop_value "$entry" Icon)
[ -e "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] \
  || fail "Icon=$icon names no icon of the hicolor theme"

categories=$(desktop_value "$entry" Categories)
for category in Science Education; do
  [[ ";$categories" == *";$category;"* ]] || fail "Categories=$categories lacks $category"
done

# Every type the MIME file declares is one the entry opens.
types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
[ -n "$types" ] || fail "$mime declares no type"
mime_types=$(desktop_value "$entry" MimeType)
for type in $types; do
  [[ ";$mime_types" == *";$type;"* ]] || fail "MimeType=$mime_types lacks $type"
done

finish
