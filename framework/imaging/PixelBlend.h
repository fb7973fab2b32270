#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The blend modes that widgets and the dial control use to lay a colour or
// an effect pixel onto a widget image. They are a family of their own, apart
// from the layer blend modes of the paint surface.
enum class PixelBlendMode : int32_t {
  Normal = 0,
  Behind = 1,
  Clip = 2,
  Replace = 3,
  Dissolve = 4,
  Multiply = 5,
  DoubleMultiply = 6,
  Screen = 7,
  DoubleScreen = 8,
  Lighten = 9,
  Darken = 10,
  ColourDodge = 11,
  ColourBurn = 12,
  SoftLight = 13,
  HardLightRounded = 14,
  Overlay = 15,
  HardLight = 16,
  Repel = 17,
  Overshoot = 18,
  OverlayRounded = 19,
  Difference = 20,
  InverseDifference = 21,
  InvertedSourceDifference = 22,
  InverseInvertedSourceDifference = 23,
  Hue = 24,
  Saturation = 25,
  Value = 26,
  Colour = 27,
};

inline constexpr int32_t kPixelBlendModeCount = 28;

// Combines the source pixel (the caller's colour or effect pixel) with the
// destination pixel already in the image and gives the pixel that replaces
// the destination. Every function but Dissolve is pure and re-entrant.
using PixelBlendFunction = PixelARGB (*)(PixelARGB source, PixelARGB destination);

// The function of a mode, or null for any value outside 0..27. Callers ask
// once per area and call the function for every pixel.
PixelBlendFunction GetPixelBlendFunction(PixelBlendMode mode);
