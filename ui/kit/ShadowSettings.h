#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

// The drop shadow of stickers and of the sticker spray tool: six words.
struct ShadowSettings {
  void SetDefaults() { *this = ShadowSettings(); }

  // 1 when the shadow is on; the shadow editor passes it through.
  int32_t enabled = 1;
  // ARGB; the shadow takes its red, green and blue.
  uint32_t colour = 0xFF000000u;
  // 0 to 1: 255 times it is the shadow's 8-bit opacity.
  float opacity = 0.625f;
  // Pixels, 0 to 50 in the editor.
  float blur = 4.0f;
  // Pixels, -50 to 50 in the editor.
  int32_t offsetX = 2;
  int32_t offsetY = 2;
};

// What the shadow editor opens with: the requester's record, which the
// editor copies at once, so that the requester may build the setup on its
// stack. The answer (0xFF001133 with the edited record) goes to the
// requester.
struct CTN3ShadowEditSetup : tCBaseObject {
  ~CTN3ShadowEditSetup() override {
    tag = 0;
    settings = nullptr;
  }
  // Both requesters pass 0; the editor keeps it.
  int32_t tag = 0;
  const ShadowSettings* settings = nullptr;
};
