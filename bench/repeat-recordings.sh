#!/usr/bin/env bash
# Records the built-in route N times with the same seed and size, JOBS recordings side by side (so the
# machine is loaded, as a recording beside other programs is; and each one's new memory holds other
# bytes), and compares the decoded frames' digests. Prints how many different videos there were and, for
# each one unlike the most common, its first and last differing frames; the status is 1 when any
# differs, 2 when a recording fails.
# Usage: bench/repeat-recordings.sh [N] [JOBS] [WxH] [SEED] [EXTENSION] [PROGRAM]
#   defaults: 30 recordings, 3 side by side, 320x240, seed 7, mp4, build/virelune
# Needs Xvfb and virelune_frame_digests beside the program (scripts/build.sh virelune
# virelune_frame_digests); the videos live in a temporary folder removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
jobs=${2:-3}
size=${3:-320x240}
seed=${4:-7}
ext=${5:-mp4}
program=$(realpath "${6:-build/virelune}")
digests=${FRAME_DIGESTS:-$(dirname "$program")/virelune_frame_digests}
for tool in "$program" "$digests"; do
  [ -x "$tool" ] || { echo "No $tool: build it first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/virelune-repeat.XXXXXX")
xvfb_pid=""
declare -A running=()  # the recordings under way (the display server is a job too)
cleanup() {
  trap '' INT TERM HUP  # a second signal must not cut the cleanup short
  set +e
  # Stopped early: the programs still recording are stopped, and their subshells waited for, before
  # their folder goes (a stopped recording still writes what it has).
  for pid in "${!running[@]}"; do pkill -TERM -P "$pid" 2>/dev/null; done
  [ "${#running[@]}" -eq 0 ] || wait "${!running[@]}" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# One display for all of them, on a number the server picks itself (no race between servers).
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 2; }
export DISPLAY=:$(head -n1 "$work/display")

# The route as the program carries it, so a route file changed by play is not what is flown.
cp resources/RouteFile.txt "$work/route.txt"

record() {
  local i=$1 video="$work/$1.$ext"
  # Memory the program allocates holds other bytes in each recording (the C library fills it so): what
  # was never written must not reach the video.
  # (No per-thread cache of small freed blocks: the fill then reaches every block.)
  if ! GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.tcache_count=0 \
    MALLOC_PERTURB_=$((i % 255 + 1)) "$program" --record "$video" --size "$size" --seed "$seed" --route "$work/route.txt" \
      >"$work/$i.log" 2>&1; then
    echo "recording $i failed:" >&2
    tail -n 3 "$work/$i.log" >&2
    return 1
  fi
  # One digest per decoded frame; the file's bytes may differ where the pictures do not.
  "$digests" "$video" | cut -d' ' -f2 >"$work/$i.digests"
  rm -f "$video"
}

start=$(date +%s)
failed=0
wait_one() {
  local done=""
  wait -n -p done "${!running[@]}" || failed=1
  unset "running[$done]"
}
for ((i = 1; i <= runs; i++)); do
  while [ "${#running[@]}" -ge "$jobs" ]; do wait_one; done
  record "$i" &
  running[$!]=1
done
while [ "${#running[@]}" -gt 0 ]; do wait_one; done
[ "$failed" = 0 ] || { echo "A recording failed" >&2; exit 2; }

# The most common set of digests is the reference; every other one is reported against it.
for ((i = 1; i <= runs; i++)); do echo "$(md5sum <"$work/$i.digests" | cut -c1-32) $i"; done >"$work/sets"
distinct=$(cut -d' ' -f1 "$work/sets" | sort -u | wc -l)
reference=$(cut -d' ' -f1 "$work/sets" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
first=$(awk -v r="$reference" '$1 == r { print $2; exit }' "$work/sets")
frames=$(wc -l <"$work/$first.digests")
odd=0
while read -r digest i; do
  [ "$digest" = "$reference" ] && continue
  odd=$((odd + 1))
  paste -d' ' "$work/$first.digests" "$work/$i.digests" |
    awk -v i="$i" -v n="$(wc -l <"$work/$i.digests")" -v m="$frames" '
      $1 != $2 { if (c++ == 0) f = NR - 1; l = NR - 1 }
      END { if (n != m) printf "recording %d has %d frames, not %d; ", i, n, m
            printf "recording %d: %d frames differ, from frame %d to frame %d (counted from 0)\n", i, c, f, l }'
done <"$work/sets"
echo "$runs recordings of $size, seed $seed, .$ext, $jobs side by side, in $(($(date +%s) - start)) s:" \
  "$frames frames each, $distinct different video(s), $odd unlike the most common"
[ "$odd" = 0 ]
