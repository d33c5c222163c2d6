// The lock of the scene data that the timer thread and the window thread share: the target list, the
// particle list, the score and the camera's steering. Each simulation has its own. Held briefly, never
// across OpenGL calls, event dispatch or waits; the light table has a lock of its own that may be taken
// inside it. Recursive, because the target update, which holds it, makes particles, which take it too.
#pragma once

#include <mutex>

using TSceneMutex = std::recursive_mutex;
using SceneGuard = std::lock_guard<std::recursive_mutex>;
