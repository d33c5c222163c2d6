#!/usr/bin/env bash
# Builds the image decoders' fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it for a bounded time, starting from the built-in pictures and a few small seeds.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out/corpus"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
  src/render/ImageDecoders.cpp tests/fuzz/ImageDecoderFuzz.cpp -ljpeg -o "$out/image_decoder_fuzz"

# Seeds: each picture as a JPEG input (first byte 2), and the smallest valid BMP and TGA.
for f in resources/images/*.jpg; do
  { printf '\x02'; cat "$f"; } > "$out/corpus/seed-$(basename "$f")"
done
printf '\x01\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x00\x81\x01\x02\x03' \
  > "$out/corpus/seed-rle.tga"
{ printf '\x00BM'; head -c 52 /dev/zero; } > "$out/corpus/seed-headers.bmp"

"$out/image_decoder_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
  "$out/corpus" 2>&1 | tail -n 12
