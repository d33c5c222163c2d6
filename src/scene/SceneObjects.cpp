/*
 * Defines the scene's owning pointers where the classes are included, since deleting needs
 * complete types.
 */
#include "scene/SceneObjects.h"

#include "camera/cCamera.h"
#include "scene/cEffect.h"
#include "scene/cLand.h"
#include "scene/cWork.h"

std::unique_ptr<cCamera> Camera;
std::unique_ptr<cLand> Land;
std::unique_ptr<cEffect> Effect;
std::unique_ptr<cWork> Work;
