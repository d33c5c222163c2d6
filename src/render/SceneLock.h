// The lock of the scene data that the timer thread and the window thread share: the target list, the
// particle list, the score and the camera pose a joystick shot reads. Held briefly, never across OpenGL
// calls, event dispatch or waits; the light tables have a lock of their own that may be taken inside it.
// Recursive, because the target update, which holds it, makes particles, which take it too.
#pragma once

#include <mutex>

std::recursive_mutex& SceneMutex();
using SceneGuard = std::lock_guard<std::recursive_mutex>;
