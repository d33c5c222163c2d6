#!/usr/bin/env bash
# Installs the Debian packages Virelune needs to build, run and test. Installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang ccache pkg-config
  qt6-base-dev libqt6opengl6-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg62-turbo-dev libsdl2-dev libgtest-dev libxcb1-dev
  xvfb xauth openbox xcompmgr xdotool fonts-liberation fonts-dejavu-core locales
  shared-mime-info desktop-file-utils appstream
  weston qt6-wayland
  libavformat-dev libavcodec-dev libswscale-dev
  libsleef-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check number formatting under a locale whose decimal separator is ",".
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
