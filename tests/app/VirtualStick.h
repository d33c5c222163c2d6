// A virtual SDL joystick with the axes, buttons and hat the program reads, attached for the object's
// life. Stick() is null when SDL could not make it (SDL_GetError says why).
#pragma once

#include <SDL.h>

class TVirtualStick {
 public:
  TVirtualStick() {
    // The program's own signal handling stays in charge.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    FInitialized = true;
    SDL_VirtualJoystickDesc Desc{};
    Desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    Desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    Desc.naxes = 4;
    Desc.nbuttons = 4;
    Desc.nhats = 1;
    FIndex = SDL_JoystickAttachVirtualEx(&Desc);
    if (FIndex >= 0) FStick = SDL_JoystickOpen(FIndex);
  }
  ~TVirtualStick() {
    if (FStick) SDL_JoystickClose(FStick);
    if (FIndex >= 0) SDL_JoystickDetachVirtual(FIndex);
    if (FInitialized) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  TVirtualStick(const TVirtualStick&) = delete;
  TVirtualStick& operator=(const TVirtualStick&) = delete;

  SDL_Joystick* Stick() const { return FStick; }

 private:
  bool FInitialized = false;
  int FIndex = -1;
  SDL_Joystick* FStick = nullptr;
};
