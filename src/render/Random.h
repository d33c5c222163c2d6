// The program's random numbers: one generator, seeded from the clock at start, from a fixed seed in tests.
// Any thread.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t Seed);
void SeedRandomFromClock();
// A whole number 0 .. N - 1 (0 when N < 1).
int Random(int N);
// A real number in [0, 1).
double RandomReal();
