// Linked into the ThreadSanitizer build's programs that draw. Mesa's renderer builds each shader with
// LLVM, which opens the program itself (dlopen with no file name) and closes it again, every time. The
// runtime's dlopen and dlclose then read the list of every loaded library afresh, mapping and clearing a
// buffer for each one: a fifth of the window tests' time. Opening the program itself loads nothing the
// runtime must learn of, so that open and its close go straight to the C library; every other open and
// close still passes through the runtime.
#include <dlfcn.h>

#include <atomic>

namespace {

using TOpen = void* (*)(const char*, int);
using TClose = int (*)(void*);

// The C library's own functions, found in the C library itself: the next definition after this program's
// is the runtime's.
void* CLibrary() {
  static void* const Handle =
      reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, "dlopen"))("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  return Handle;
}

std::atomic<void*> Program{nullptr};  // what opening the program itself returned

}  // namespace

extern "C" void* dlopen(const char* File, int Flags) {
  if (File == nullptr) {
    static const auto Open = reinterpret_cast<TOpen>(dlsym(CLibrary(), "dlopen"));
    void* const Handle = Open(nullptr, Flags);
    Program.store(Handle);
    return Handle;
  }
  static const auto Next = reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, "dlopen"));
  return Next(File, Flags);
}

extern "C" int dlclose(void* Handle) {
  if (Handle == Program.load()) {  // a null handle too: the C library refuses it
    static const auto Close = reinterpret_cast<TClose>(dlsym(CLibrary(), "dlclose"));
    return Close(Handle);
  }
  static const auto Next = reinterpret_cast<TClose>(dlsym(RTLD_NEXT, "dlclose"));
  return Next(Handle);
}
