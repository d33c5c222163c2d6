#!/usr/bin/env bash
# Builds Virelune's Debian package from this checkout into build-package/, checks it with lintian and
# prints the path of the .deb as its last line. Installs what building a package needs first.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# What building and checking a package needs (imagemagick looks at the installed program's window), and
# the build dependencies that debian/control names.
tools=(devscripts lintian equivs imagemagick)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! dpkg-checkbuilddeps debian/control 2>/dev/null; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get build-dep -y -qq ./
fi

# The source as the checkout holds it, without build folders, in a folder of its own.
version=$(dpkg-parsechangelog -S Version)
out=build-package
rm -rf "$out"
mkdir -p "$out/virelune-$version"
git ls-files -z | xargs -0 cp --parents -t "$out/virelune-$version"
(cd "$out/virelune-$version" && dpkg-buildpackage -b -us -uc -j"$(nproc)" >../build.log 2>&1) || {
  tail -n 60 "$out/build.log" >&2
  exit 1
}

deb=$(realpath "$out/virelune_${version}_$(dpkg --print-architecture).deb")
# No error and no warning; informational tags are printed for the reader.
lintian --fail-on error,warning --info "$deb"
echo "$deb"
