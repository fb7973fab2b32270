#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

class tCCmdTarget;

// A drop shadow as the shadow editor shows and answers it.
struct ShadowSettings {
  void SetDefaults() { *this = ShadowSettings(); }

  int32_t kind = 0;
  // RGB in the low 24 bits.
  uint32_t colour = 0x000000u;
  float opacity = 0.5f;
  float blur = 4.0f;
  int32_t offsetX = 2;
  int32_t offsetY = 2;
};

// What the shadow editor opens with; its answer goes to the requester.
struct CTN3ShadowEditSetup : tCBaseObject {
  ShadowSettings settings;
};
