#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CStickerSheet;

// One placed sticker named by its layer and its place in that layer's
// list, with the placement a reader may change: the payload of the
// messages that read, change or delete a single sticker.
struct SStickerRef {
  // Back to no sticker, unscaled and unturned with the soft black shadow;
  // newIndex is left as it was.
  void Reset() {
    const int32_t keptIndex = newIndex;
    *this = SStickerRef();
    newIndex = keptIndex;
  }

  int32_t layerIndex = -1;
  int32_t stickerIndex = -1;
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
  // In turns.
  float rotation = 0.0f;
  float hueShift = 0.0f;
  float lightnessShift = 0.0f;
  float saturationShift = 0.0f;
  float opacity = 1.0f;
  uint32_t shadowColour = 0x80000000u;
  float shadowBlur = 4.0f;
  int32_t shadowOffsetX = 2;
  int32_t shadowOffsetY = 2;
  // Where the sticker is to stand in the stacking order when the reference
  // is applied.
  int32_t newIndex = -1;
  // Filled when read.
  tCRect bounds;
  CStickerSheet* sheet = nullptr;
  int32_t sheetStickerIndex = 0;
};

// The payload of the sheet replacement: every sticker of one sheet moves to
// another.
struct SStickerSheetSwap {
  CStickerSheet* from = nullptr;
  CStickerSheet* to = nullptr;
};
