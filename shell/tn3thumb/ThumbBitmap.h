#pragma once
#include <cstdint>

// A thumbnail handed out: one malloc block holding this header and the
// rows of ARGB words (blue in the low byte) right behind it; the receiver
// frees it with free().
struct SThumbBitmap {
  int32_t width;
  int32_t height;
  uint32_t* pixels;
};

// How the receiver takes the pixels' alpha byte: 1, not at all.
inline constexpr int kThumbAlphaRgb = 1;
