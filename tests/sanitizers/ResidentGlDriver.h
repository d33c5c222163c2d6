// Mesa unloads the OpenGL driver when the display closes, before LeakSanitizer looks at what is left at
// the exit. What the driver keeps for the life of the process would then be reported from an unknown
// module, which no suppression can name. Loading the software renderer's driver for good keeps its name;
// where it is elsewhere or absent, nothing changes.
#pragma once

#include <dlfcn.h>

inline void KeepGlDriverResident() {
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}
