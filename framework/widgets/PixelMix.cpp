/*
 * Mixes two pixels by weighting their colours with their alphas, interpolating, then dividing the
 * mixed alpha back out.
 */
#include "framework/widgets/PixelMix.h"

#include <initializer_list>

namespace {

uint32_t Channel(PixelARGB pixel, int shift) { return (pixel >> shift) & 0xFF; }

// From a towards b by the 16-bit weight, rounded.
uint32_t Towards(uint32_t a, uint32_t b, uint32_t weight) {
  // The smaller is taken from the larger, so the unsigned difference cannot wrap.
  const uint32_t step = (weight * (a > b ? a - b : b - a) + 0x7FFF) >> 16;
  return a > b ? a - step : a + step;
}

}  // namespace

PixelARGB MixPremultiplied(PixelARGB p, PixelARGB q, int weight) {
  if (weight <= 0) return p;
  if (weight >= 255) return q;
  // Widens the weight to a fraction of 65536: 128 becomes 32897, just over half.
  const uint32_t c = static_cast<uint32_t>(weight) * 257 + 1;
  const uint32_t alphaP = p >> 24;
  const uint32_t alphaQ = q >> 24;
  if (alphaP == 0) return ((c * alphaQ) >> 16) << 24 | (q & 0x00FFFFFFu);
  if (alphaQ == 0) return ((alphaP * (65536 - c)) >> 16) << 24 | (p & 0x00FFFFFFu);
  const uint32_t alpha = Towards(alphaP, alphaQ, c);
  // Undoes the (alpha + 1) / 256 scaling below; at alpha 255 it is 65536, which leaves the channel
  // unchanged.
  const uint32_t divisor = 0x1000000u / (alpha + 1);
  PixelARGB result = alpha << 24;
  for (int shift : {16, 8, 0}) {
    const uint32_t fromP = ((alphaP + 1) * Channel(p, shift)) >> 8;
    const uint32_t fromQ = ((alphaQ + 1) * Channel(q, shift)) >> 8;
    const uint32_t value = (Towards(fromP, fromQ, c) * divisor) >> 16;
    result |= (value > 255 ? 255 : value) << shift;
  }
  return result;
}
