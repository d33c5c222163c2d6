#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for
# a bounded time from its seeds. Targets: image (the BMP, TGA and JPEG decoders), route (the route file's
# text-lines reader, line parser and taking back the last checkpoint), desktop (the mimeapps.list and desktop-entry readers and the Exec
# line's translation into a command). "all" runs the three side by side, each for the time given.
# Usage: scripts/fuzz.sh <image|route|desktop|all> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh <image|route|desktop|all> [seconds]"
case "${1:?$usage}" in
  image|route|desktop) targets=("$1") ;;
  all) targets=(image route desktop) ;;
  *)
    echo "unknown fuzz target: $1 (image, route, desktop or all)" >&2
    exit 2
    ;;
esac
seconds=${2:-60}
out=build-fuzz
if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIRELUNE_FUZZ_TARGETS=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$out" --target "${targets[@]/%/_fuzz}" >/dev/null

seed() {  # target
  mkdir -p "$out/corpus-$1"
  case "$1" in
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
      # Two checkpoints to take one back from, in UTF-16 and where the last alone is not UTF-8.
      printf '\xff\xfe1\x00;\x000\x00;\x000\x00;\x000\x00;\x000\x00;\x000\x00;\x000\x00;\x000\x00;\x000\x00\r\x00\n\x002\x00;\x001\x00;\x001\x00;\x001\x00;\x001\x00;\x001\x00;\x001\x00;\x001\x00;\x001\x00\n\x00' \
        > "$out/corpus-route/seed-utf16le-two.txt"
      printf '\xc3\xa9;0;0;0;0;0;0;0;0\r\n\xfc;1;1;1;1;1;1;1;1' > "$out/corpus-route/seed-cp1252-two.txt"
      ;;
    desktop)
      # Seeds: a list with every group, an entry with quoting and field codes.
      printf '[Default Applications]\ntext/html=a.desktop;b.desktop\n[Added Associations]\ntext/html=c.desktop;\n[Removed Associations]\ntext/html=b.desktop\n' \
        > "$out/corpus-desktop/seed-mimeapps.list"
      printf '[Desktop Entry]\nType=Application\nName=Web\nIcon=web\nExec=sh -c "echo \\\\"x\\\\" \\$y" %%i --t=%%c %%k 100%%%% %%U\n' \
        > "$out/corpus-desktop/seed-entry.desktop"
      ;;
  esac
}

# Each fuzzer's output goes to its log; the end of each log is printed once all have stopped.
pids=()
for target in "${targets[@]}"; do
  seed "$target"
  "$out/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    "$out/corpus-$target" >"$out/fuzz-$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
  echo "-- ${targets[$i]}"
  tail -n 12 "$out/fuzz-${targets[$i]}.log"
done
exit $status
