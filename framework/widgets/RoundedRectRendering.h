#pragma once
#include <cstdint>

class CImage;

// The picture of a self-drawn panel: a fill, a border of another colour, a
// thicker band of the border colour along the top (a title bar), and
// quarter-circle corners rounded one by one, all anti-aliased.
struct SRoundedRectLook {
  enum Corner { kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8 };

  float radius = 20.0f;
  float borderWidth = 0.0f;
  float topBarHeight = 0.0f;
  uint32_t fillColour = 0xFFFFFFFF;
  uint32_t borderColour = 0xFF000000;
  int corners = kTopLeft | kTopRight | kBottomLeft | kBottomRight;

  bool HasRoundedCorners() const { return radius > 0 && (corners & 15) != 0; }
};

// Paints the look over the whole image; 5 when it cannot be locked.
// Lengths that are not numbers, or are larger than the image, draw no
// band beyond its rows and columns.
int RenderRoundedRect(CImage* image, const SRoundedRectLook& look);
