#!/usr/bin/env bash
# script/setup as a new desktop meets it: its apt-get runs without questions
# even through sudo (which resets the environment), waits for another apt
# holding its locks, and fails at once on any other failure. apt-get, sudo,
# dpkg-query, id and sleep are stand-ins: nothing is installed.
#   setup-script.sh SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/common.sh"
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fake="$scratch/bin"
mkdir "$fake"

# Every package is missing; the user is not root; sudo keeps only PATH.
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$fake/id"
printf '#!/bin/sh\nexec env -i PATH="$PATH" "$@"\n' >"$fake/sudo"
printf '#!/bin/sh\necho "$*" >>"%s/slept"\n' "$scratch" >"$fake/sleep"
# apt-get logs its environment and arguments; the first $LOCKED calls of
# "update" find the lists' lock held, and "install" fails when FAIL_INSTALL is set.
cat >"$fake/apt-get" <<FAKE
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$*" >>"$scratch/apt.log"
case " \$* " in
  *" update "*)
    count=\$(grep -c ' update ' "$scratch/apt.log")
    if [ "\$count" -le "\$(cat "$scratch/locked")" ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi ;;
  *" install "*)
    if [ -e "$scratch/fail-install" ]; then echo "E: Unable to locate package nothing-like-it" >&2; exit 100; fi ;;
esac
exit 0
FAKE
chmod +x "$fake"/*

# setup LOCKED_UPDATES [FAIL_INSTALL] -- ARGS: runs script/setup; its status.
setup() {
  rm -f "$scratch/apt.log" "$scratch/slept" "$scratch/fail-install"
  echo "$1" >"$scratch/locked"
  [ "$2" = fail ] && touch "$scratch/fail-install"
  shift 3
  PATH="$fake:$PATH" ZOVA_APT_LOCK_WAIT=60 bash "$source/script/setup" "$@" >"$scratch/out" 2>&1
}
calls() { grep -c " $1 " "$scratch/apt.log"; }

# Another apt holds the lists' lock for the first two updates.
setup 2 ok -- clang
status=$?
[ $status -eq 0 ] || fail "script/setup failed (status $status) while another apt held the lock:"$'\n'"$(cat "$scratch/out")"
[ "$(calls update)" -eq 3 ] || fail "apt-get update ran $(calls update) times, expected 3 (twice locked, then through)"
[ "$(calls install)" -eq 1 ] || fail "apt-get install ran $(calls install) times, expected once"
while read -r line; do
  [[ "$line" == DEBIAN_FRONTEND=noninteractive\ * ]] || fail "apt-get ran without DEBIAN_FRONTEND=noninteractive: $line"
  [[ " $line " == *" -o DPkg::Lock::Timeout=60 "* ]] || fail "apt-get ran without waiting for dpkg's lock: $line"
done <"$scratch/apt.log"
grep ' install ' "$scratch/apt.log" | grep -qw clang || fail "a package named on the command line was not installed"

# Any other failure ends script/setup at once, with apt-get's message.
setup 0 fail --
status=$?
[ $status -ne 0 ] || fail "script/setup succeeded although apt-get install failed"
[ "$(calls install)" -eq 1 ] || fail "a failed install was tried $(calls install) times"
grep -q 'Unable to locate package' "$scratch/out" || fail "apt-get's message was not shown"

finish
