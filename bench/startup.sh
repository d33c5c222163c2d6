#!/usr/bin/env bash
# Times the start of the program's window against an empty OpenGL window of the same size, from process
# start to the first frame on the screen, taking turns, several runs each, and prints medians and ratio.
# Usage: bench/startup.sh [runs] [build folder]   (under a display, e.g. xvfb-run -a bench/startup.sh)
set -euo pipefail
runs=${1:-7}
bench=${2:-build}/virelune_bench
real=() empty=()
for ((i = 0; i < runs; i++)); do
  empty+=("$(STARTUP_T0_NS=$(date +%s%N) "$bench" startup empty)")
  real+=("$(STARTUP_T0_NS=$(date +%s%N) "$bench" startup real)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "empty OpenGL window (ms): ${empty[*]}"
echo "program's window (ms):    ${real[*]}"
e=$(median "${empty[@]}") r=$(median "${real[@]}")
awk -v e="$e" -v r="$r" 'BEGIN { printf "medians: empty %.1f ms, program %.1f ms, ratio %.2f\n", e, r, r / e }'
