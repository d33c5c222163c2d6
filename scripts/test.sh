#!/usr/bin/env bash
# Installs what is missing, fuzzes the image decoders, the route file reader, the desktop's association
# readers and the demo reader for a bounded time, then
# builds and runs every test headless under Xvfb, a 30-second soak of the real window among them: the
# normal build, the AddressSanitizer + UndefinedBehaviorSanitizer build (leaks detected) and the
# ThreadSanitizer build; then builds the Debian package, installs it, runs it and purges it again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/sanitizer-options.sh

stage() {  # what starts now, with the seconds spent so far
  echo "== $* (at ${SECONDS} s)"
}

run_tests() {  # build folder
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j2
}

stage "Fuzzing the image decoders, the route file reader, the desktop's association files and the demo reader"
scripts/fuzz.sh all 60  # four side by side on two cores: 30 seconds of a core each

stage "build"
scripts/build.sh
stage "tests"
run_tests build

stage "AddressSanitizer and UndefinedBehaviorSanitizer: build"
scripts/build.sh address
stage "AddressSanitizer and UndefinedBehaviorSanitizer: tests"
(sanitizer_options address && run_tests build-asan)

stage "ThreadSanitizer: build"
scripts/build.sh thread
stage "ThreadSanitizer: tests"
(sanitizer_options thread && run_tests build-tsan)

stage "Debian package: built and checked by lintian, then installed, run as an ordinary user and purged"
# nocheck: the tests that the package's build would run ran above, in a build hardened with Debian 12's flags and
# with no display, as on a package builder.
deb=$(DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" scripts/package.sh | tail -n 1)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" tests/package/InstalledPackageTest.sh "$deb"
stage "done"
