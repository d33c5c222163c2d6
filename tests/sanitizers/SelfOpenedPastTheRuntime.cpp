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

struct TFunctions {
  TOpen Open, NextOpen;  // the C library's, and the next definition after this program's (the runtime's)
  TClose Close, NextClose;
};

TFunctions Find() {
  TFunctions Found{};
  Found.NextOpen = reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, "dlopen"));
  Found.NextClose = reinterpret_cast<TClose>(dlsym(RTLD_NEXT, "dlclose"));
  void* const CLibrary = Found.NextOpen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  Found.Open = CLibrary ? reinterpret_cast<TOpen>(dlsym(CLibrary, "dlopen")) : nullptr;
  Found.Close = CLibrary ? reinterpret_cast<TClose>(dlsym(CLibrary, "dlclose")) : nullptr;
  if (!Found.Open || !Found.Close) {  // a C library without them: everything goes through the runtime
    Found.Open = Found.NextOpen;
    Found.Close = Found.NextClose;
  }
  return Found;
}

const TFunctions& Functions() {
  static const TFunctions Found = Find();
  return Found;
}

// Found before main, on the one thread there is: a first lookup while another thread holds the loader's
// lock could otherwise wait on it for ever.
[[gnu::constructor]] void FindEarly() {
  Functions();
}

std::atomic<void*> Program{nullptr};  // what opening the program itself returned, once it did

}  // namespace

extern "C" void* dlopen(const char* File, int Flags) noexcept {
  if (File != nullptr) return Functions().NextOpen(File, Flags);
  void* const Handle = Functions().Open(nullptr, Flags);
  if (Handle != nullptr) Program.store(Handle);
  return Handle;
}

extern "C" int dlclose(void* Handle) noexcept {
  if (Handle == Program.load()) return Functions().Close(Handle);
  return Functions().NextClose(Handle);
}
