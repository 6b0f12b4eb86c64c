#!/usr/bin/env bash
# The installed bash completion offers every option each program's --help
# lists, the words the runner accepts where an option takes one of a few
# (as its own messages list them), and the files each place takes.
#   bash-completion.sh PREFIX
set -uo pipefail
. "$(dirname "$0")/common.sh"
prefix=$1
completions="$prefix/share/bash-completion/completions"
export PATH="$prefix/bin:$PATH" QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/runs" && touch "$scratch"/{a.zov,b.toml,c.h5,d.txt}
cd "$scratch"

# The words offered for a command line whose last word is being completed,
# one a line, sorted: complete PROGRAM WORD...
complete() {
  local program=$1
  bash -c '
    . "$1/$2"
    shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    "_${1//-/_}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$completions" "$program" "$program" "${@:2}" 2>/dev/null | LC_ALL=C sort
}
# Every option a help text lists.
options_of() { grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[^-]*//' | LC_ALL=C sort -u; }
long() { grep -- '^--'; }
# Words of $2 missing from $1 (both one a line).
missing() { LC_ALL=C comm -13 <(echo "$1") <(echo "$2" | LC_ALL=C sort -u); }
expect_all() {  # what, offered, wanted
  local gone
  gone=$(missing "$2" "$3")
  [ -z "$gone" ] || fail "$1 lacks: $(echo $gone)"
}

for program in zova zova-run; do
  [ -f "$completions/$program" ] || fail "no completion for $program"
done

# Options: of parameter files, of run files, of both while neither is named.
params_help=$(zova-run --help 2>&1 | options_of)
run_help=$(zova-run b.toml --help 2>&1 | options_of)
[ -n "$params_help" ] && [ -n "$run_help" ] || fail "zova-run --help lists no options"
expect_all "zova-run --<Tab>" "$(complete zova-run --)" "$(long <<<"$params_help"$'\n'"$run_help")"
expect_all "zova-run - (short options)" "$(complete zova-run -)" "$(grep -x -- '-[A-Za-z]' <<<"$params_help")"
expect_all "zova-run a.zov --<Tab>" "$(complete zova-run a.zov --)" "$(long <<<"$params_help")"
expect_all "zova-run b.toml --<Tab>" "$(complete zova-run b.toml --)" "$(long <<<"$run_help")"
[ "$(complete zova-run --meth)" = --method ] || fail "--meth does not complete to --method: $(complete zova-run --meth)"

# Values, as the runner's messages for a wrong one list them.
listed() { zova-run "$@" 2>&1 | sed -n 's/.*expected \(one of \)\{0,1\}//p; s/.*(\(names\|kinds\): \([^)]*\)).*/\2/p' | sed 's/ or /, /g' | tr ',' '\n' | tr -d ' '; }
for option in --method --format --colour-map --spectral-density; do
  words=$(listed "$option" bogus)
  [ -n "$words" ] || fail "zova-run $option bogus lists no values"
  [ "$(complete zova-run "$option" "")" = "$(LC_ALL=C sort <<<"$words")" ] \
    || fail "zova-run $option <Tab> offers $(complete zova-run "$option" "" | tr '\n' ' '), the runner takes $(echo $words)"
done
names=$(listed --set bogus=1)
[ -n "$names" ] || fail "zova-run --set bogus=1 lists no names"
expect_all "zova-run --set <Tab>" "$(complete zova-run --set "" | sed 's/=$//')" "$names"
kinds=$(listed --plot bogus=x.png)
[ -n "$kinds" ] || fail "zova-run --plot bogus=x.png lists no kinds"
expect_all "zova-run --plot <Tab>" "$(complete zova-run --plot "" | sed -n 's/-time=$//p')" "$kinds"

# Files: parameter and run files to run, results files to draw, any to write.
[ "$(complete zova-run "")" = $'a.zov\nb.toml\nruns' ] || fail "zova-run <Tab> offers $(complete zova-run "" | tr '\n' ' ')"
[ "$(complete zova-run --from "")" = $'c.h5\nruns' ] || fail "--from <Tab> offers $(complete zova-run --from "" | tr '\n' ' ')"
[ "$(complete zova-run -o "" | wc -l)" -eq 5 ] || fail "-o <Tab> offers $(complete zova-run -o "" | tr '\n' ' ')"
[ "$(complete zova-run --plot io-time = d)" = d.txt ] || fail "--plot io-time=d<Tab> offers $(complete zova-run --plot io-time = d)"

# The desktop program: its options and parameter files.
expect_all "zova --<Tab>" "$(complete zova --)" "$(zova --help 2>&1 | grep -E '^ +-' | options_of | long)"
[ "$(complete zova "")" = $'a.zov\nruns' ] || fail "zova <Tab> offers $(complete zova "" | tr '\n' ' ')"

finish
