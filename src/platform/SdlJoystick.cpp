// Joystick 1 over SDL's joystick and game-controller subsystems; SDL's video and events are not used.
#include <SDL.h>

#include <algorithm>

#include "platform/Joystick.h"
#include "platform/JoystickAxes.h"

namespace {
bool SubsystemUp = false;
SDL_Joystick* Device = nullptr;
SDL_GameController* Controller = nullptr;  // set too when the device has a game-controller mapping
TAxisRoles Roles;                          // of a plain joystick

// A plain joystick's axes by their part, from its event device's codes where they can be read.
TAxisRoles RolesOf(SDL_Joystick* Stick) {
  if (const auto Codes = ReadDeviceCodes(SDL_JoystickPath(Stick)))
    return AxisRolesFromCodes(*Codes, [Stick](int Axis) {
      Sint16 State = 0;
      return SDL_JoystickGetAxisInitialState(Stick, Axis, &State) && State <= -32767;
    });
  return AxisRolesInOrder(SDL_JoystickNumAxes(Stick));
}

// Opens device 0 as a plain joystick, or through its mapping; null when it cannot be opened.
bool OpenRefused() {
  return JoystickOpenRefusedForTests && JoystickOpenRefusedForTests();
}
SDL_Joystick* OpenJoystick() {
  return OpenRefused() ? nullptr : SDL_JoystickOpen(0);
}
SDL_GameController* OpenController() {
  return OpenRefused() ? nullptr : SDL_GameControllerOpen(0);
}

void CloseDevice() {
  if (Controller)
    SDL_GameControllerClose(Controller);
  else if (Device)
    SDL_JoystickClose(Device);
  Controller = nullptr;
  Device = nullptr;
}

bool StartSubsystem() {
  if (SubsystemUp) return true;
  // The program's own signal handling stays; SDL has no window of its own to tell it about focus.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SubsystemUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (SubsystemUp) {
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
  }
  return SubsystemUp;
}

// -32768..32767 as 0..65535.
uint32_t Unsigned(Sint16 Axis) {
  return uint32_t(int32_t(Axis) + 32768);
}

// Hundredths of a degree clockwise from forward, or centred.
uint32_t HatAngle(bool Up, bool Right, bool Down, bool Left) {
  if (Up && Right) return 4500;
  if (Right && Down) return 13500;
  if (Down && Left) return 22500;
  if (Left && Up) return 31500;
  if (Up) return 0;
  if (Right) return 9000;
  if (Down) return 18000;
  if (Left) return 27000;
  return JOY_POVCENTERED;
}

void ReadController(TJoyInfoEx& Info) {
  Info.dwXpos = Unsigned(SDL_GameControllerGetAxis(Controller, SDL_CONTROLLER_AXIS_LEFTX));
  Info.dwYpos = Unsigned(SDL_GameControllerGetAxis(Controller, SDL_CONTROLLER_AXIS_LEFTY));
  Info.dwRpos = Unsigned(SDL_GameControllerGetAxis(Controller, SDL_CONTROLLER_AXIS_RIGHTX));
  // The trigger rests at 0 and is fully pressed at 32767; a throttle is fully forward at the bottom of
  // its range, so a released trigger reads as the top.
  const int32_t Trigger =
      std::clamp<int32_t>(SDL_GameControllerGetAxis(Controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0, 32767);
  Info.dwZpos = uint32_t(65535 - (Trigger * 65535 + 16383) / 32767);
  const SDL_GameControllerButton Buttons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                              SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
  Info.dwButtons = 0;
  for (int i = 0; i < 4; ++i)
    if (SDL_GameControllerGetButton(Controller, Buttons[i])) Info.dwButtons |= 1u << i;
  Info.dwPOV = HatAngle(SDL_GameControllerGetButton(Controller, SDL_CONTROLLER_BUTTON_DPAD_UP),
                        SDL_GameControllerGetButton(Controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                        SDL_GameControllerGetButton(Controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                        SDL_GameControllerGetButton(Controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
}

void ReadJoystick(TJoyInfoEx& Info) {
  const auto Position = [](int Axis) {
    return Axis >= 0 ? Unsigned(SDL_JoystickGetAxis(Device, Axis)) : 32768;
  };
  Info.dwXpos = Position(Roles.X);
  Info.dwYpos = Position(Roles.Y);
  Info.dwZpos =
      Roles.Z >= 0 ? ThrottleReading(SDL_JoystickGetAxis(Device, Roles.Z), Roles.ZIsTrigger) : 32768;
  Info.dwRpos = Roles.R >= 0 ? RudderReading(SDL_JoystickGetAxis(Device, Roles.R), Roles.RIsTrigger) : 32768;
  Info.dwButtons = 0;
  const int Buttons = std::min(SDL_JoystickNumButtons(Device), 32);
  for (int i = 0; i < Buttons; ++i)
    if (SDL_JoystickGetButton(Device, i)) Info.dwButtons |= 1u << i;
  Info.dwPOV = JOY_POVCENTERED;
  if (SDL_JoystickNumHats(Device) > 0) {
    const Uint8 Hat = SDL_JoystickGetHat(Device, 0);
    Info.dwPOV = HatAngle(Hat & SDL_HAT_UP, Hat & SDL_HAT_RIGHT, Hat & SDL_HAT_DOWN, Hat & SDL_HAT_LEFT);
  }
}
}  // namespace

std::function<bool()> JoystickOpenRefusedForTests;

uint32_t JoyGetNumDevs() {
  if (!StartSubsystem()) return 0;
  SDL_JoystickUpdate();  // takes in devices plugged since the last look
  if (Device && !SDL_JoystickGetAttached(Device)) CloseDevice();  // and lets go of one pulled out
  return uint32_t(std::max(SDL_NumJoysticks(), 0));
}

bool JoyGetDevCaps(TJoyCaps& Caps) {
  if (!StartSubsystem() || SDL_NumJoysticks() < 1) return false;
  Caps = TJoyCaps{};
  Caps.wXmax = Caps.wYmax = Caps.wZmax = Caps.wRmax = 65535;
  if (SDL_IsGameController(0)) {
    Caps.wCaps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_POV4DIR;
    return true;
  }
  SDL_Joystick* Probe = Device ? Device : OpenJoystick();
  if (!Probe) return false;
  const TAxisRoles Parts = RolesOf(Probe);
  if (Parts.Z >= 0) Caps.wCaps |= JOYCAPS_HASZ;
  if (Parts.R >= 0) Caps.wCaps |= JOYCAPS_HASR;
  if (SDL_JoystickNumHats(Probe) > 0) Caps.wCaps |= JOYCAPS_POV4DIR;
  if (Probe != Device) SDL_JoystickClose(Probe);
  return true;
}

bool JoySetCapture() {
  if (Device) return true;
  if (!StartSubsystem() || SDL_NumJoysticks() < 1) return false;
  if (SDL_IsGameController(0)) {
    Controller = OpenController();
    Device = Controller ? SDL_GameControllerGetJoystick(Controller) : nullptr;
  } else {
    Device = OpenJoystick();
    if (Device) Roles = RolesOf(Device);
  }
  return Device != nullptr;
}

bool JoyGetPosEx(TJoyInfoEx& Info) {
  if (!Device) return false;
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(Device)) return false;
  if (Controller)
    ReadController(Info);
  else
    ReadJoystick(Info);
  return true;
}

void JoyReleaseCapture() {
  CloseDevice();
  if (SubsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SubsystemUp = false;
}
