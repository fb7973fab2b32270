#pragma once
#include <cstdint>

// The sticker spray's drop shadow as the tool settings pane asks for it and
// sets it (0xFF001132): on or off, its colour, opacity 0 to 1, blur and
// offset in pixels.
struct SSprayShadowSettings {
  static constexpr uint32_t kMessage = 0xFF001132u;
  int32_t enabled = 1;
  uint32_t colour = 0xFF000000u;
  float opacity = 0.625f;
  float blur = 4.0f;
  int32_t offsetX = 2;
  int32_t offsetY = 2;
};
