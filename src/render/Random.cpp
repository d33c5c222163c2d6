#include "render/Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {
std::mutex GeneratorMutex;
std::mt19937& Generator() {
  static std::mt19937 generator(1);
  return generator;
}
std::mt19937& DrawingGenerator() {
  static std::mt19937 generator(1);
  return generator;
}
}  // namespace

void SeedRandom(uint32_t Seed) {
  std::lock_guard Lock(GeneratorMutex);
  Generator().seed(Seed);
  DrawingGenerator().seed(Seed);
}

void SeedRandomFromClock() {
  SeedRandom(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int Random(int N) {
  if (N < 1) return 0;
  std::lock_guard Lock(GeneratorMutex);
  return std::uniform_int_distribution<int>(0, N - 1)(Generator());
}

double RandomReal() {
  std::lock_guard Lock(GeneratorMutex);
  return std::uniform_real_distribution<double>(0, 1)(Generator());
}

int DrawingRandom(int N) {
  if (N < 1) return 0;
  std::lock_guard Lock(GeneratorMutex);
  return std::uniform_int_distribution<int>(0, N - 1)(DrawingGenerator());
}
