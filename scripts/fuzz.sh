#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for
# a bounded time from its seeds. Targets: image (the BMP, TGA and JPEG decoders), route (the route file's
# text-lines reader, line parser and taking back the last checkpoint), desktop (the mimeapps.list and desktop-entry readers and the Exec
# line's translation into a command), demo (the demo text's reader, what it reads written back, and its replay). "all"
# runs the four side by side, each for the time given.
# Usage: scripts/fuzz.sh <image|route|desktop|demo|all> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh <image|route|desktop|demo|all> [seconds]"
case "${1:?$usage}" in
  image|route|desktop|demo) targets=("$1") ;;
  all) targets=(image route desktop demo) ;;
  *)
    echo "unknown fuzz target: $1 (image, route, desktop, demo or all)" >&2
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
    demo)
      # Seed: a whole demo with every record, every event and both short forms ("J", "T").
      printf '%s\n' 'Virelune demo 1' 'program Virelune 1.0' 'clock 10 2' 'seed 12345' \
        'scene 3 1 0 7 -2 4 0 0 0 1 1 0 1' \
        'light 1 0 0 1000 1 0 0 -1 1 1 1 0.8 0.8 0.8 0.2 0.2 0.2' \
        'light 0 0 0 0 1 0 0 -1 0 0 0 0 0 0 0 0 0' \
        'light 1 -0 1e-300 0.1 0 1 0 0 0.5 0.5 0.5 1 1 1 0 0 0' \
        'light 0 0 0 0 1 1 0 0 0 0 0 0.9 0.5 0.1 0 0 0' \
        'target 100 200 50 0.5 -0.25 0 9.81 250' \
        'particle 1 0 0 100 1 2 3 0 0 0 1 1 0.5 0.2 1 0 80 40' \
        'particle 5 10 10 10 0 0 0 45 0 0 1 0.3 0.3 1 0.8 255 5 1' \
        'camera 0 -300 120 0 0 100 0 0 0 0 1 0 -10 90 300 1 0 -1 1 0 0 0 0 320 240 0 0.1 -0.2 0.5 0 0 0 0 1 0 0 100 0 1 0' \
        'route 1 0 0 0 0 300 100 0 0 0 1 1 1 2' \
        'checkpoint 0 0 100 0 300 100 0 0 Start gate' \
        'checkpoint 10 10 100 0 300 100 45 -5 ' \
        'events' 'T 5' 'F' 'K 65 0' 'U 65 1' 'M 10 20 1' 'V 11 21 1' 'R 1' 'W -1' \
        'J 0.1 -0.2 1 0.5 0 0 1 65535' 'J' 'J -0.5 0.5 0 0 1 0.25 0 9000' \
        'L 0 0 0 0 0 0 0 0 0 0 1 0 0 1' 'checkpoint 1 2 3 4 5 6 7 8 ' 'L 0 0 0 0 0 0 0 0 0 0 0 0 0 0' \
        'D 0123456789abcdef' 'T' 'end 6' > "$out/corpus-demo/seed-every-event.vdemo"
      # And the demos kept with the tests, recorded by the program: their replays reach every part of
      # the simulation.
      cp tests/demos/*.vdemo "$out/corpus-demo/"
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
