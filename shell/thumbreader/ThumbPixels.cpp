/*
 * Mixes packed colours two channels at a time: the masks leave eight free bits beside each channel
 * for the product, and negative differences rely on unsigned wrap-around.
 */
#include "shell/thumbreader/ThumbPixels.h"

namespace {
constexpr uint32_t kM1 = 0x00FF00FFu;
constexpr uint32_t kM2 = 0xFF00FF00u;
}  // namespace

uint32_t BlendOverBackground(uint32_t g, uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 0) return g;
  if (a == 255) return p;
  // The added one offsets part of the loss from dividing by 256: 200 over 100 at alpha 128 gives
  // 101 * 128 >> 8 = 50, so 150.
  const uint32_t rb = ((((p & kM1) + 0x10001u - (g & kM1)) * a) >> 8) + (g & kM1);
  const uint32_t ag = (g & kM2) + ((((p >> 8) & 0xFFu) + 1u - ((g >> 8) & 0xFFu)) * a);
  return (ag & kM2) | (rb & kM1);
}

uint32_t InterpolateLinear(uint32_t p, uint32_t q, uint32_t f) {
  const uint32_t rb = ((((q & kM1) - (p & kM1)) * f) >> 8) + (p & kM1);
  const uint32_t ag = ((((q & kM2) >> 8) - ((p & kM2) >> 8)) * f) + (p & kM2);
  return (ag & kM2) | (rb & kM1);
}

uint32_t InterpolateBilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                             uint32_t fy) {
  return InterpolateLinear(InterpolateLinear(p00, p01, fx), InterpolateLinear(p10, p11, fx), fy);
}
