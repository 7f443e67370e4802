// Marker components that the per-frame scene systems look for.
#pragma once

#include <cstdint>

struct Body {};         // the airframe's root; its transform is the airframe's pose
struct Prop {           // one propeller (its blade is a child)
  float direction = 1;  // +1 or -1: the way it turns
};
struct PropDisc {};     // the blurred disc over a turning propeller
struct Shadow {};       // the soft ground shadow under the airframe
struct Sock {};         // the turning part of the wind sock
struct Ring {};         // root of the target ring
struct DropFoot {};     // ring on the ground under a flying airframe
struct DropLine {};     // vertical line from the ground to the airframe
struct Crumb {          // one trail mark
  std::uint32_t index = 0;
};
struct MainCam {};
struct Sun {};
