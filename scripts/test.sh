#!/usr/bin/env bash
# Installs what is missing, fuzzes the image decoders, the route file reader and the desktop's association
# readers for a bounded time, then
# builds and runs every test headless under Xvfb: the normal build, the AddressSanitizer +
# UndefinedBehaviorSanitizer build and the ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

run_tests() {  # build folder
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j2
}

echo "== Fuzzing the image decoders, the route file reader and the desktop's association files"
scripts/fuzz.sh image 30
scripts/fuzz.sh route 30
scripts/fuzz.sh desktop 30

echo "== build and test"
scripts/build.sh
run_tests build

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh address
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan

echo "== ThreadSanitizer"
scripts/build.sh thread
# Debian's Qt, X11 and Mesa are not built with ThreadSanitizer: only the program's own code is judged.
# One window test starts a window manager: the toolkit forks and at once runs it.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 die_after_fork=0" \
  run_tests build-tsan
