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
// A whole number 0 .. N - 1 for what only changes the picture, never the simulation: drawing draws from
// a generator of its own, so that a frame drawn or skipped leaves the simulation's numbers alone. Seeded
// with the simulation's. Window thread.
int DrawingRandom(int N);
