#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the result as a desktop sees it: the desktop entry
# and the AppStream file validate, the icons are there. Then starts the installed program from that prefix
# made read-only, presses F8 and ends it as a session would: the route file must be in the user's data
# folder, and the program must close with status 0.
# Usage: InstalledProgramTest.sh BUILD_FOLDER   (needs a display, and xdotool)
set -euo pipefail
build=$(realpath "$1")
root=$(mktemp -d)
prefix=$root/prefix
mkdir -p "$prefix" "$root/home"
mounted=0
cleanup() {
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null || true
  if [ "$mounted" = 1 ]; then umount -l "$prefix"; else chmod -R u+w "$prefix"; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Root writes into any folder whatever its permission bits: a read-only mount of its own stops it.
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64m tmpfs "$prefix" 2>/dev/null; then mounted=1; fi
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop-file-validate "$prefix/share/applications/example.virelune.Virelune.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/example.virelune.Virelune.metainfo.xml" >/dev/null ||
  fail "the AppStream file does not validate"
# Demos open with the program: the entry takes a file and names their type, which the type's package defines.
grep -q '^Exec=virelune %f$' "$prefix/share/applications/example.virelune.Virelune.desktop" ||
  fail "the desktop entry does not take a file"
grep -q 'type="application/x-virelune-demo"' "$prefix/share/mime/packages/example.virelune.Virelune.xml" ||
  fail "no type for demos"
# A picture of a demo in the file manager: the thumbnailer names the demos' type and the program.
grep -q '^Exec=virelune --thumbnail %i %o %s$' "$prefix/share/thumbnailers/virelune.thumbnailer" ||
  fail "no thumbnailer for demos"
grep -q '^MimeType=application/x-virelune-demo;$' "$prefix/share/thumbnailers/virelune.thumbnailer" ||
  fail "the thumbnailer names no type"
for size in 16 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/virelune.png" ] || fail "no ${size}x${size} icon"
done

if [ "$mounted" = 1 ]; then mount -o remount,ro "$prefix"; else chmod -R a-w "$prefix"; fi
export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/config
# In the AddressSanitizer build, the OpenGL driver and the device library SDL opens for the joystick are
# loaded with the program so that neither is unloaded before the exit: what they keep for the life of the
# process then carries their names (or stays reachable), which the leak suppressions know. GCC's sanitizer
# runtime is a library of its own, which must come first; clang's is in the program.
asan=$(ldd "$prefix/bin/virelune" | awk '/libasan/ { print $3 }')
resident=()
for library in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /lib/x86_64-linux-gnu/libudev.so.1; do
  [ -e "$library" ] && resident+=("$library")
done
if [ -n "$asan" ]; then
  export LD_PRELOAD="$asan ${resident[*]}"
elif nm -D --defined-only "$prefix/bin/virelune" | grep -c ' __asan_init$' >/dev/null; then
  export LD_PRELOAD="${resident[*]}"
fi
"$prefix/bin/virelune" &
unset LD_PRELOAD
pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name "Virelune" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended at start"
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
xdotool windowfocus --sync "$window"
xdotool key F8
route=$XDG_DATA_HOME/Virelune/Route.txt
for _ in $(seq 100); do [ -s "$route" ] && break; sleep 0.1; done
[ -s "$route" ] || fail "F8 wrote no route file under $XDG_DATA_HOME"
grep -Eq '^[^;]*(;[^;]+){8}'$'\r''$' "$route" || fail "the route file is not one checkpoint line: $(cat -A "$route")"
[ ! -e "$prefix/bin/Route.txt" ] || fail "a route file in the read-only program folder"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "the program closed with status $status"
echo "installed program: validated, started, wrote $route, closed with status 0"
