#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"

// The weight (0 to 255) toward the smaller of two pyramid levels for
// source steps k per screen pixel of the larger one: the fraction of
// log2 of the larger step.
int PyramidBlendWeight(tCPointF steps);

// The weight as the blend uses it, 0 to 256.
inline uint32_t PyramidBlendFactor(int weight) {
  return (static_cast<uint32_t>(weight) * 8454401u) >> 23;
}

// a moved toward b by t / 256; a transparent side lends the other its
// colour so that only the alpha fades.
PixelARGB BlendTowardLevel(PixelARGB a, PixelARGB b, uint32_t t);
