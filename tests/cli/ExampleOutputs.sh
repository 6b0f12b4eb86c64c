#!/bin/bash
# Every example run as a user would, its outputs held to their bytes: the
# text tables, the results files (HDF5 and MATLAB), the pictures (PNG, SVG,
# PDF), the redraws from a results file, the exit statuses and messages.
#
#   tests/cli/ExampleOutputs.sh make  build/bin/zova-run   # writes the data
#   tests/cli/ExampleOutputs.sh check build/bin/zova-run   # compares with it
#
# The data (tests/cli/data/example-outputs/) hold the inputs as run (the
# examples on smaller grids, made from examples/ by `make`) and every file
# each case wrote. Make them anew only with a change that is meant to change
# what a user gets (the program's version is written into results files),
# and say so in its commit.
set -u
mode=${1:?make or check}
zova_run=$(realpath "${2:?the zova-run to run}")
here=$(cd "$(dirname "$0")" && pwd)
data=$here/data/example-outputs
examples=$here/../../examples
scratch=$(mktemp -d "${TMPDIR:-/tmp}/example-outputs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
unset SOURCE_DATE_EPOCH

# An example with some of its lines "key = value" replaced, and text added.
shrink() {
  local example=$1 out=$2
  shift 2
  local script=()
  for setting in "$@"; do script+=(-e "s|^${setting%%=*} = .*|${setting%%=*} = ${setting#*=}|"); done
  sed "${script[@]}" "$examples/$example" >"$out"
}

if [ "$mode" = make ]; then
  rm -rf "$data/inputs" "$data/outputs"
  mkdir -p "$data/inputs" "$data/outputs"
  for zov in "$examples"/*.zov; do cp "$zov" "$data/inputs/"; done
  shrink spm-normal-dispersion.toml "$data/inputs/spm.toml" samples=512 traces=6
  shrink raman-soliton-self-frequency-shift.toml "$data/inputs/raman-soliton.toml" samples=512 traces=5 length_m=2
  shrink soliton-fission-dispersive-wave.toml "$data/inputs/fission.toml" samples=512 traces=5
  shrink supercontinuum-benchmark.toml "$data/inputs/supercontinuum.toml" samples=512 saves=5 length_m=0.02 \
    tolerance=1e-6
  shrink chirped-pulse-amplifier.toml "$data/inputs/amplifier.toml" samples=512 traces=4
  for integrator in rk4ip split-step; do
    shrink spm-normal-dispersion.toml "$data/inputs/spm-$integrator.toml" samples=256 traces=4
    sed -i -e "s|^tolerance = .*|integrator = \"$integrator\"\nsteps = 100|" "$data/inputs/spm-$integrator.toml"
  done
  shrink raman-soliton-self-frequency-shift.toml "$data/inputs/ensemble.toml" samples=256 traces=3 length_m=1
  printf '%s\n' '' '[noise]' 'shot_noise = "one-photon-per-mode"' 'seed = 7' 'shots = 3' >>"$data/inputs/ensemble.toml"
  sed -i -e 's|^traces = 3|traces = 3\ncoherence = "ensemble-coherence.txt"\ncoherence_picture = "ensemble-coherence.svg"|' \
    "$data/inputs/ensemble.toml"
fi

cp -r "$data/inputs/." "$scratch/"
cd "$scratch" || exit 1

# One case: its name and zova-run's arguments; what it printed and its exit
# status go to NAME.run, beside the files it wrote. A batch log's progress
# lines, which come with the time a run takes, are left out.
run() {
  local name=$1
  shift
  "$zova_run" "$@" >"$name.stdout" 2>"$name.stderr"
  local status=$?
  {
    echo "exit $status"
    echo "--- stdout"
    cat "$name.stdout"
    echo "--- stderr"
    grep -Ev '^zova-run: (z = |[0-9]+ of [0-9]+ shots done; )' "$name.stderr"
  } >"$name.run"
  rm "$name.stdout" "$name.stderr"
}

zov="--set samples=256 --set traces=6 --set steps=200 --threads 1"
# The parameter files: the program's own split step, and RK4IP beside it.
run fundamental $zov fundamental-soliton.zov -o fundamental.txt
run fundamental-h5 $zov fundamental-soliton.zov -o fundamental.h5 --size 240x200 \
  --plot io-time=fundamental-io.png --plot waterfall-freq-db=fundamental-waterfall.svg
run fundamental-from --from fundamental.h5 -o fundamental-from.txt --size 240x200 \
  --plot surface-time=fundamental-from-surface.png --plot io-freq=fundamental-from-io.pdf
run third-order-rk4ip $zov third-order-soliton.zov --method rk4ip -o third-order-rk4ip.txt
run third-order-estimate $zov third-order-soliton.zov --error-estimate --tolerance 1e-9 -o third-order-estimate.txt
run third-order-mat $zov third-order-soliton.zov -o third-order.mat -q
run chirped $zov chirped-gaussian-dispersion.zov -o - -q --size 240x200 \
  --plot animated-time=chirped-animated.png --plot surface-freq-db=chirped-surface.png
run raman --set samples=256 --set traces=6 --set steps=200 --threads 3 raman-self-frequency-shift.zov \
  -o raman.txt -q
run raman-h5 --set samples=256 --set traces=6 --set steps=200 --threads 3 raman-self-frequency-shift.zov -o raman.h5 -q
run refused $zov fundamental-soliton.zov --set samples=100 -o refused.txt
# The run files: adaptive, fixed-step RK4IP, the program's own engine, an
# ensemble and its shots one by one.
run spm --threads 1 spm.toml -o spm.h5 --size 240x200 --plot spectrum-map=spm-spectrum-map.png \
  --plot output-spectrum=spm-output-spectrum.svg --plot pulse-map=spm-pulse-map.pdf
run spm-from --from spm.h5 -o spm-from.txt --size 240x200 --lambda-range 1000:1130 --delay-range -10:10 \
  --plot output-pulse=spm-from-output-pulse.png --plot spectrum-map=spm-from-spectrum-map.svg
run raman-soliton --threads 2 raman-soliton.toml -o raman-soliton.txt
run fission --threads 1 fission.toml -o fission.h5 --size 240x200 --plot output-pulse=fission-output-pulse.png
run supercontinuum --threads 1 supercontinuum.toml -o supercontinuum.mat --size 240x200 \
  --plot output-spectrum=supercontinuum-output-spectrum.png
run amplifier --threads 1 amplifier.toml -o amplifier.h5 --size 240x200 --plot spectrum-map=amplifier-spectrum-map.png
run spm-rk4ip --threads 1 spm-rk4ip.toml -o spm-rk4ip.txt
run spm-split-step --threads 1 spm-split-step.toml -o spm-split-step.h5
run ensemble --threads 2 ensemble.toml -o ensemble.h5
run ensemble-from --from ensemble.h5 --size 240x200 --plot coherence=ensemble-from-coherence.png
run shot-0 --threads 1 ensemble.toml --shot 0 --spectrum-out shot-0.txt -q
run shot-2 --threads 1 ensemble.toml --shot 2 --spectrum-out shot-2.txt -q
run combine --combine shot-0.txt shot-2.txt --allow-missing -o combined.txt --size 240x200 --picture combined.png
run combine-refused --combine shot-0.txt shot-2.txt -o combined-refused.txt

for input in "$data"/inputs/*; do rm "$(basename "$input")"; done
if [ "$mode" = make ]; then
  cp -r . "$data/outputs/"
  du -sh "$data"
  exit 0
fi
failed=0
differ=$(diff -r -q "$data/outputs" . 2>&1) || failed=1
[ -n "$differ" ] && echo "$differ"
for file in *.run; do
  cmp -s "$file" "$data/outputs/$file" || { echo "--- $file"; diff "$data/outputs/$file" "$file" | head -20; }
done
exit $failed
