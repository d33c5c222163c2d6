// Measures how long the drawing of one frame takes. Window thread.
#pragma once

extern bool PerfCounterOk;  // the steady clock can be read
extern double FrameTime;    // the last drawn frame, in milliseconds

void FrameTimerInit();
void FrameTimerStart();
void FrameTimerStop();
