#include "render/Random.h"

#include <chrono>

namespace {
// 0 .. N - 1 from whole numbers of 32 bits, without the bias of a plain remainder.
template <typename Engine>
uint32_t Below(uint32_t N, Engine&& Draw) {
  const uint32_t Limit = uint32_t(-N) % N;  // 2^32 mod N: the values below it would come up once more
  for (;;) {
    const uint32_t X = Draw();
    if (X >= Limit) return X % N;
  }
}
}  // namespace

void TRandom::Reseed(uint32_t Seed) {
  FSeed = Seed;
  FDraws = 0;
  FEngine.seed(Seed);
  FDrawing.seed(Seed);
}

void TRandom::Restore(uint32_t Seed, uint64_t Draws) {
  Reseed(Seed);
  FEngine.discard(Draws);
  FDraws = Draws;
}

uint32_t TRandom::Next() {
  ++FDraws;
  return uint32_t(FEngine());
}

int TRandom::Whole(int N) {
  if (N < 1) return 0;
  return int(Below(uint32_t(N), [this] { return Next(); }));
}

double TRandom::Real() {
  const uint64_t High = Next() >> 5, Low = Next() >> 6;  // 27 and 26 bits
  return double((High << 26) | Low) * 0x1p-53;
}

int TRandom::DrawingWhole(int N) const {
  if (N < 1) return 0;
  return int(Below(uint32_t(N), [this] { return uint32_t(FDrawing()); }));
}

void TRandom::StartDrawing(uint32_t Frame) const {
  std::seed_seq Seeds{FSeed, Frame};
  FDrawing.seed(Seeds);
}

uint32_t ClockSeed() {
  return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}
