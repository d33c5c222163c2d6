// The four program-wide scene objects. Each is null before it is made and after it is freed; every user
// tests for null. The main window makes and frees them (see app/TMainForm.cpp); the scene objects read
// one another through these.
#pragma once

#include <memory>

class cCamera;
class cLand;
class cEffect;
class cWork;

extern std::unique_ptr<cCamera> Camera;
extern std::unique_ptr<cLand> Land;
extern std::unique_ptr<cEffect> Effect;
extern std::unique_ptr<cWork> Work;
