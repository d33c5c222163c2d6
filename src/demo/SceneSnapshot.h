// The live scene as a demo's start state, and back; the digest that tells whether a replay still follows
// its recording. The scene objects must exist. Window thread; each takes the scene lock itself.
#pragma once

#include <cstdint>

#include "demo/DemoFile.h"

// The scene as it stands. Seed is left 0 and HintDone false: the window knows them.
TSceneSnapshot TakeSnapshot();
// Puts the scene back as the snapshot holds it and seeds the random numbers from its seed; throws, changing
// nothing, when its targets are not the scene's. The wire
// frame and the overlay's hint are the window's to restore (the first needs the rendering context).
void RestoreSnapshot(const TSceneSnapshot& Snapshot);
// The flown route as it stands, and back.
TRouteState TakeRoute();
void RestoreRoute(const TRouteState& Route);
// What a replay compares every second: the targets, the score and the pose a shot fires from.
uint64_t SceneDigest();
