// Measures how long the drawing of one frame takes. Window thread.
#pragma once

extern double FrameTime;  // the last drawn frame, in milliseconds

void FrameTimerStart();
void FrameTimerStop();
