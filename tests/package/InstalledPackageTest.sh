#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would, starts the installed program under Xvfb as
# an ordinary user, records a route with F8 (it lands in that user's data folder), closes it and purges
# the package: nothing of it may be left. Changes the system: for disposable machines, run as root.
# Usage: InstalledPackageTest.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: InstalledPackageTest.sh PACKAGE.deb}")
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs and purges the package"

apt-get purge -y -qq virelune >/dev/null 2>&1 || true
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
files=$(dpkg -L virelune | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ -x /usr/games/virelune ] || fail "no /usr/games/virelune"
desktop-file-validate /usr/share/applications/example.virelune.Virelune.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/example.virelune.Virelune.metainfo.xml >/dev/null ||
  fail "AppStream file"
grep -q '^Exec=virelune --thumbnail ' /usr/share/thumbnailers/virelune.thumbnailer || fail "thumbnailer"

# An ordinary user with a home of its own, who runs the program on a display of its own.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown nobody:nogroup "$home"
cat > "$home/run.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -euo pipefail
/usr/games/virelune &
pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name "Virelune" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended at start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared" >&2; exit 1; }
sleep 2
import -window root "$HOME/screen.png"
xdotool windowfocus --sync "$window"
xdotool key F8
for _ in $(seq 100); do [ -s "$HOME/.local/share/Virelune/Route.txt" ] && break; sleep 0.1; done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
exit "$status"
SCRIPT
chmod 755 "$home/run.sh"
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME="$home" PATH=/usr/bin:/bin:/usr/games \
  xvfb-run -a -s "-screen 0 1024x768x24" "$home/run.sh" || status=$?
[ "$status" = 0 ] || fail "the installed program closed with status $status"
route=$home/.local/share/Virelune/Route.txt
[ -s "$route" ] || fail "F8 wrote no route file in the user's data folder"
grep -Eq '^[^;]*(;[^;]+){8}'$'\r''$' "$route" || fail "the route file is not one checkpoint line"
# The room, its textures and the spheres have thousands of colours; an empty or black window a few.
cp "$home/screen.png" "$(dirname "$deb")/installed-program.png"
colours=$(convert "$home/screen.png" -format %k info:)
[ "$colours" -gt 1000 ] || fail "the window shows $colours colours: the room is not drawn"

apt-get purge -y -qq virelune >/dev/null
! dpkg -s virelune >/dev/null 2>&1 || fail "still installed after the purge"
for f in $files; do [ ! -e "$f" ] || fail "$f is left after the purge"; done
echo "installed package: installed, drew, wrote $route as an ordinary user, closed with 0, purged clean"
