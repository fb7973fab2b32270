#pragma once
#include <cstdint>

// How one placed sticker is drawn: the record that sticker layers keep per
// sticker and that undo entries store whole (68 bytes). The sheet is named
// by its number among the sheets of this run, so the record holds no
// pointer and can be written as it stands.
struct SStickerParams {
  // Back to the defaults below: no sheet, sticker 0 unscaled at (0, 0)
  // with a soft black shadow 2 pixels right and down.
  void Reset() { *this = SStickerParams(); }

  uint32_t sheet = 0;
  float x = 0.0f;
  float y = 0.0f;
  int32_t stickerIndex = 0;
  float scale = 1.0f;
  // In turns.
  float rotation = 0.0f;
  float hueShift = 0.0f;
  float lightnessShift = 0.0f;
  float saturationShift = 0.0f;
  float opacity = 1.0f;
  float size = 100.0f;
  int32_t flipVertical = 0;
  int32_t flipHorizontal = 0;
  uint32_t shadowColour = 0xA0000000u;
  float shadowBlur = 3.0f;
  int32_t shadowOffsetX = 2;
  int32_t shadowOffsetY = 2;
};
static_assert(sizeof(SStickerParams) == 68);
