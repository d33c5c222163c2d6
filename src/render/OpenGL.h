// The one door to OpenGL 1.1 and GLU for the portable code.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
