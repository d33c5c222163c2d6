#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for
# a bounded time from its seeds. Targets: image (the BMP, TGA and JPEG decoders), route (the route file's
# text-lines reader and line parser), desktop (the mimeapps.list and desktop-entry readers and the Exec
# line's translation into a command).
# Usage: scripts/fuzz.sh <image|route|desktop> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <image|route|desktop> [seconds]}
seconds=${2:-60}
out=build-fuzz
case "$target" in
  image|route|desktop) ;;
  *)
    echo "unknown fuzz target: $target (image, route or desktop)" >&2
    exit 2
    ;;
esac
mkdir -p "$out/corpus-$target"
if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIRELUNE_FUZZ_TARGETS=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$out" --target "${target}_fuzz" >/dev/null

case "$target" in
  image)
    # Seeds: each picture as a JPEG input (first byte 2), and the smallest valid BMP and TGA.
    for f in resources/images/*.jpg; do
      { printf '\x02'; cat "$f"; } > "$out/corpus-image/seed-$(basename "$f")"
    done
    printf '\x01\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x00\x81\x01\x02\x03' \
      > "$out/corpus-image/seed-rle.tga"
    # A 1 x 1 BMP with each information header size it reads: 40, 108 and 124 bytes.
    for size in 28 6c 7c; do
      { printf '\x00BM\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
        printf "\\x$size\\x00\\x00\\x00"
        printf '\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x18\x00'
        head -c $((0x$size - 16)) /dev/zero
        printf '\x10\x20\x30\x00'; } > "$out/corpus-image/seed-header-$((0x$size)).bmp"
    done
    ;;
  route)
    # Seeds: the default route, and a line in each encoding the reader knows.
    cp resources/RouteFile.txt "$out/corpus-route/seed-default.txt"
    printf '\xef\xbb\xbfT\xc3\xbcr;1,5;2;3;4;5;6;7;8\r\n' > "$out/corpus-route/seed-utf8-mark.txt"
    printf '\xff\xfe1\x00;\x000\x00\r\x00\n\x00' > "$out/corpus-route/seed-utf16le.txt"
    printf '\xfe\xff\x001\x00;\x000\x00\r\x00\n' > "$out/corpus-route/seed-utf16be.txt"
    printf 'T\xfcr;0;0;100;0;300;100;0;0\n\r\n' > "$out/corpus-route/seed-cp1252.txt"
    ;;
  desktop)
    # Seeds: a list with every group, an entry with quoting and field codes.
    printf '[Default Applications]\ntext/html=a.desktop;b.desktop\n[Added Associations]\ntext/html=c.desktop;\n[Removed Associations]\ntext/html=b.desktop\n' \
      > "$out/corpus-desktop/seed-mimeapps.list"
    printf '[Desktop Entry]\nType=Application\nName=Web\nIcon=web\nExec=sh -c "echo \\\\"x\\\\" \\$y" %%i --t=%%c %%k 100%%%% %%U\n' \
      > "$out/corpus-desktop/seed-entry.desktop"
    ;;
esac

"$out/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
  "$out/corpus-$target" 2>&1 | tail -n 12
