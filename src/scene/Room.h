// The room's measures in world units: a square floor centred on the origin, the ceiling above it, and
// the slabs of floor and ceiling 50 units thick (the floor's top at 0, the ceiling's bottom at RoomHeight).
#pragma once

inline constexpr double RoomHalfWidth = 1000;  // the walls stand at -1000 and +1000 on X and on Y
inline constexpr double RoomHeight = 1000;
inline constexpr double SlabThickness = 50;
inline constexpr double RoomWidth = 2 * RoomHalfWidth;  // wall to wall
// A shot's splash on the floor or the ceiling sits this far off the slab it hit.
inline constexpr double SplashLift = 10;
