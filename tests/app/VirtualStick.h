// A virtual SDL joystick with the axes, buttons and hat the program reads, which can be plugged in and
// pulled out. Stick() is null while it is not plugged in (SDL_GetError says why an Attach failed).
#pragma once

#include <SDL.h>

class TVirtualStick {
 public:
  explicit TVirtualStick(bool PluggedIn = true) {
    // The program's own signal handling stays in charge.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    FInitialized = true;
    if (PluggedIn) Attach();
  }
  ~TVirtualStick() {
    Detach();
    if (FInitialized) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  TVirtualStick(const TVirtualStick&) = delete;
  TVirtualStick& operator=(const TVirtualStick&) = delete;

  bool Attach() {
    if (FStick || !FInitialized) return FStick != nullptr;
    SDL_VirtualJoystickDesc Desc{};
    Desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    Desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    Desc.naxes = 4;
    Desc.nbuttons = 4;
    Desc.nhats = 1;
    const int Index = SDL_JoystickAttachVirtualEx(&Desc);
    if (Index >= 0) FStick = SDL_JoystickOpen(Index);
    return FStick != nullptr;
  }
  void Detach() {
    if (!FStick) return;
    // Device numbers shift as others come and go: find this one's by its instance.
    const SDL_JoystickID Instance = SDL_JoystickInstanceID(FStick);
    SDL_JoystickClose(FStick);
    FStick = nullptr;
    for (int Index = 0; Index < SDL_NumJoysticks(); ++Index)
      if (SDL_JoystickGetDeviceInstanceID(Index) == Instance) SDL_JoystickDetachVirtual(Index);
  }

  SDL_Joystick* Stick() const { return FStick; }

 private:
  bool FInitialized = false;
  SDL_Joystick* FStick = nullptr;
};
