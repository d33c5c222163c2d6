// Random numbers from one seeded generator. The engine's output is the same in every standard library;
// the ranges are taken from its whole numbers here, as the library's distributions differ between
// libraries. Not locked: the simulation's numbers are drawn under the scene lock, drawing's on the
// window thread.
#pragma once

#include <cstdint>
#include <random>

class TRandom {
 public:
  explicit TRandom(uint32_t Seed = 1) { Reseed(Seed); }

  // Both generators start afresh from Seed.
  void Reseed(uint32_t Seed);
  // The simulation's generator as a seed and the numbers drawn since, and back (a demo's state).
  uint32_t Seed() const { return FSeed; }
  uint64_t Draws() const { return FDraws; }
  void Restore(uint32_t Seed, uint64_t Draws);

  // A whole number 0 .. N - 1 (0 when N < 1).
  int Whole(int N);
  // A real number in [0, 1), of 53 random bits.
  double Real();
  // A whole number 0 .. N - 1 for what only changes the picture, never the simulation: drawing draws from
  // a generator of its own, so that a frame drawn or skipped leaves the simulation's numbers alone.
  int DrawingWhole(int N) const;
  // Drawing's generator starts afresh for the frame of the scene's count Frame: a picture is the same
  // whichever frames were drawn before it (a video's part, a seek).
  void StartDrawing(uint32_t Frame) const;

 private:
  uint32_t Next();

  std::mt19937 FEngine;
  uint32_t FSeed = 1;
  uint64_t FDraws = 0;
  mutable std::mt19937 FDrawing;
};

// The seed of a run that asks for none: the clock's.
uint32_t ClockSeed();
