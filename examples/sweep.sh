#!/usr/bin/env bash
# A parameter sweep with GNU parallel: one zova-run per value of one --set
# name, all cores busy, each run writing its own table and picture.
#
#   examples/sweep.sh [-d FOLDER] [-p KIND-DOMAIN] [-j JOBS] NAME VALUE... [-- ZOVA-RUN ARGUMENTS...]
#
#   examples/sweep.sh raman 0.01 0.02 0.05 -- examples/raman-self-frequency-shift.zov
#   examples/sweep.sh fibre.length_m 0.1 0.2 0.5 -- examples/soliton-fission-dispersive-wave.toml
#
# writes sweep-raman/raman-0.01.txt and sweep-raman/raman-0.01.png, and so on
# for each value; the arguments after "--" go to every run (a parameter file
# or a run file, further --set, --method, --error-estimate ...). A run file's
# NAME is SECTION.KEY, any key of the run file.
#   -d FOLDER       where the tables and pictures go (default sweep-NAME)
#   -p KIND-DOMAIN  the picture of each run (default surface-time; "none": no picture)
#   -j JOBS         runs at a time (default: one per core)
# zova-run is taken from $ZOVA_RUN, else from the build next to this script,
# else from PATH. Each run's exit status is in FOLDER/joblog.txt; the sweep
# fails (status 1) when any run failed, and names those.
set -euo pipefail

usage() {
  sed -n 's/^#   \(examples\/sweep.sh \[.*\)/usage: \1/p' "$0" >&2
  exit 2
}

folder=""
picture="surface-time"
jobs="100%"
while getopts "d:p:j:h" option; do
  case "$option" in
    d) folder=$OPTARG ;;
    p) picture=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
name=$1
shift
values=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  values+=("$1")
  shift
done
[ $# -gt 0 ] && shift  # the "--"
[ ${#values[@]} -gt 0 ] || usage
for value in "${values[@]}"; do
  # A value names two files.
  case "$value" in
    "" | */* | .*) echo "sweep.sh: the value \"$value\" cannot name a file" >&2; exit 2 ;;
  esac
done

command -v parallel >/dev/null || { echo "sweep.sh: GNU parallel is needed (Debian package parallel)" >&2; exit 2; }
zova=${ZOVA_RUN:-}
if [ -z "$zova" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  if [ -x "$here/../build/bin/zova-run" ]; then
    zova=$here/../build/bin/zova-run
  else
    zova=$(command -v zova-run) || { echo "sweep.sh: zova-run not found (set ZOVA_RUN)" >&2; exit 2; }
  fi
fi

folder=${folder:-sweep-$name}
mkdir -p -- "$folder"
plot=()
[ "$picture" != "none" ] && plot=(--plot "$picture=$folder/$name-{}.png")

# -q quotes every argument for the shell parallel starts; {} is the value.
status=0
parallel -q -j "$jobs" --joblog "$folder/joblog.txt" --tag \
  "$zova" "$@" --quiet --set "$name={}" -o "$folder/$name-{}.txt" "${plot[@]}" \
  ::: "${values[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "sweep.sh: $status of ${#values[@]} runs failed:" >&2
  # Job log columns: the input's sequence number first, the exit status seventh.
  while IFS=$'\t' read -r seq _ _ _ _ _ exitval signal _; do
    [ "$seq" = "Seq" ] && continue
    if [ "$exitval" != 0 ] || [ "$signal" != 0 ]; then
      why="exit status $exitval"
      [ "$signal" != 0 ] && why="signal $signal"
      echo "  $name=${values[$((seq - 1))]}: $why" >&2
    fi
  done <"$folder/joblog.txt"
  exit 1
fi
echo "sweep.sh: ${#values[@]} runs, tables and pictures in $folder/" >&2
