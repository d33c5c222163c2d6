#!/usr/bin/env bash
# Drives the real window with random input for as long as asked, in one build, under Xvfb: the test suite
# does it for 30 seconds per build; this is for the long runs.
# Usage: scripts/soak.sh [seconds (600)] [normal|address|thread (address)] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
kind=${2:-address}
scripts/install-deps.sh
source scripts/sanitizer-options.sh
case "$kind" in
  normal) dir=build; scripts/build.sh virelune_soak ;;
  address) dir=build-asan; scripts/build.sh address virelune_soak ;;
  thread) dir=build-tsan; scripts/build.sh thread virelune_soak ;;
  *) echo "unknown build: $kind (normal, address or thread)" >&2; exit 2 ;;
esac
sanitizer_options "$kind"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$dir/tests/virelune_soak" "$seconds" ${3:+"$3"}
