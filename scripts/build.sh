#!/usr/bin/env bash
# Configures (once) and builds one build folder: build/ by default, build-asan/ or build-tsan/ for the
# sanitizer builds. Usage: scripts/build.sh [address|thread] [ninja targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=""
case "${1:-}" in
  address|thread) sanitize=$1; shift ;;
esac
dir=build${sanitize:+-${sanitize/address/asan}}
dir=${dir/thread/tsan}

# The AddressSanitizer + UndefinedBehaviorSanitizer build with clang: GCC takes over half as long again to
# compile the same code with both.
compiler=()
[ "$sanitize" = address ] && compiler=(-DCMAKE_CXX_COMPILER=clang++)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${compiler[@]}" -DVIRELUNE_SANITIZE="$sanitize" -DBUILD_TESTING=ON >/dev/null
fi
cmake --build "$dir" -- "$@"
