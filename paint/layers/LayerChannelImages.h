#pragma once
#include <cstdint>

class CImage;
class CImageBase;

// The payload of 0xFF001019: a paint-bearing layer written out as its
// colour and three 8-bit channel images (the paint height, shine and
// reflect of its cells), each sized to the layer.
struct SChannelImageRequest {
  // The layer's index, clamped into the stack and written back.
  int32_t layer = 0;
  // 0 colour (32 bits), 1 height, 2 shine, 3 reflect (8 bits each); the
  // caller's.
  CImageBase** images = nullptr;
  // Non-zero composes the layer onto the paper, for formats that keep no
  // transparency: the paper's colour, grain height, shine and reflect show
  // where the paint does not cover it.
  int32_t flatten = 0;
};

// The payload of 0xFF001018: the layer's picture as one 32-bit image (the
// selection's box, its alpha scaled by the selection, while one is active).
struct SLayerImageRequest {
  int32_t layer = 0;
  // Out: the new image, the caller's to delete; null when the layer holds
  // nothing to show.
  CImage* image = nullptr;
  // Non-zero lays the picture over the opaque paper colour.
  int32_t flatten = 0;
};
