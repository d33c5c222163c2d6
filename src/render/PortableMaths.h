// The transcendental functions the simulation uses, with the same bits on every processor and C library
// (SLEEF's deterministic scalar functions, within 1 ulp): a demo replays alike wherever it is played.
// The C library's answers differ, with the processor's fused multiply-add or without it.
#pragma once

double PortableSin(double X);
double PortableCos(double X);
double PortableAtan(double X);
