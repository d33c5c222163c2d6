// The route file F4 loads and F8 extends, and loading a route into the camera. Window thread.
#pragma once

#include <string>

class cCamera;

// In the program's folder, or in the user's data folder when that cannot be written.
std::string DefaultRouteFileName();

// Loads the route of FileName into Camera as F4 does: a missing default file is first made from the
// route built into the program. Throws with the route file's own message.
void LoadRouteFile(cCamera& Camera, const std::string& FileName);
