#!/usr/bin/env bash
# Times the start of the program's window against an empty OpenGL window of the same size, from process
# start to the first frame on the screen, taking turns, several runs each, and prints medians and ratio,
# with the program's start stage by stage.
# Usage: bench/startup.sh [runs] [build folder]   (under a display, e.g. xvfb-run -a bench/startup.sh)
set -euo pipefail
# A desktop session has a session bus, which the toolkit's accessibility bridge connects to as the first
# widget shows; without one it forks to start one (and fails), a cost no user's desktop has.
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@" 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2)
fi
runs=${1:-7}
bench=${2:-build}/virelune_bench
real=() empty=()
stages=$(mktemp)
trap 'rm -f "$stages"' EXIT
for ((i = 0; i < runs; i++)); do
  empty+=("$(STARTUP_T0_NS=$(date +%s%N) "$bench" startup empty 2>/dev/null)")
  real+=("$(STARTUP_T0_NS=$(date +%s%N) "$bench" startup real 2>"$stages.err")")
  grep '^stage' "$stages.err" >>"$stages" || true
done
rm -f "$stages.err"
# Each stage of the program's start: the median time, from the process's start, at which it ended.
echo "program's start, stage by stage (median ms at its end):"
awk -F'\t' '{ n[$3]++; v[$3, n[$3]] = $2; if (!($3 in seen)) { seen[$3] = 1; order[++k] = $3 } }
  END { for (i = 1; i <= k; i++) { s = order[i]; m = n[s]; for (a = 1; a <= m; a++) x[a] = v[s, a];
        for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (x[b] < x[a]) { t = x[a]; x[a] = x[b]; x[b] = t }
        printf "  %8.1f  %s\n", x[int((m + 1) / 2)], s } }' "$stages"
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "empty OpenGL window (ms): ${empty[*]}"
echo "program's window (ms):    ${real[*]}"
e=$(median "${empty[@]}") r=$(median "${real[@]}")
awk -v e="$e" -v r="$r" 'BEGIN { printf "medians: empty %.1f ms, program %.1f ms, ratio %.2f\n", e, r, r / e }'
