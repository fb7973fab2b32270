/*
 * Integer arithmetic that turns scratch darkness into coverage and lays a colour over a pixel with
 * it. The text blend chooses its path by the target's alpha. It shares one per-channel step with
 * the second blend, and that step takes weights out of 256, not 255.
 */
#include "framework/text/RichTextCoverage.h"

#include <algorithm>

namespace {

uint32_t Channel(PixelARGB pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Each channel from the target towards the colour by weight / 256 (0..257),
// rounded; the result stays within a byte.
PixelARGB MoveTowards(PixelARGB target, PixelARGB colour, int32_t weight, int firstShift) {
  // Starting from the target keeps the channels above firstShift: 16 leaves alpha alone, 24 moves
  // it too.
  PixelARGB out = target;
  for (int shift = firstShift; shift >= 0; shift -= 8) {
    const int32_t from = static_cast<int32_t>(Channel(target, shift));
    const int32_t to = static_cast<int32_t>(Channel(colour, shift));
    const int32_t moved = std::clamp(from + (((to - from) * weight + 127) >> 8), 0, 255);
    out = (out & ~(0xFFu << shift)) | (static_cast<uint32_t>(moved) << shift);
  }
  return out;
}

}  // namespace

uint32_t ScratchCoverage(PixelARGB scratch) {
  return 255u - (Channel(scratch, 16) + Channel(scratch, 8) + Channel(scratch, 0)) / 3u;
}

PixelARGB BlendTextCoverage(PixelARGB target, PixelARGB colour, uint32_t coverage) {
  coverage = std::min(coverage, 255u);
  const uint32_t opaque = colour | 0xFF000000u;
  if (coverage == 0) return target;
  if (coverage == 255) return opaque;
  const uint32_t targetAlpha = target >> 24;
  if (targetAlpha == 0) return (coverage << 24) | (colour & 0x00FFFFFFu);
  if (targetAlpha == 255) {
    // Up to 127 the weight equals the coverage, from 128 it is one more, so 128 gives 129 of 256.
    const auto weight = static_cast<int32_t>((coverage * 4227199u) >> 22);
    return MoveTowards(target, opaque, weight, 16);
  }
  // Over-compositing with straight alpha: the result's alpha is
  // c + (1 - c) d, each colour channel the weighted mean of both.
  const uint32_t textWeight = coverage * 257u;
  // Two alphas of 128 give weights 32896 and 16383, total 49279, alpha 192. Coverage is at least 1
  // here, so total is not zero.
  const uint32_t targetWeight = (65535u - textWeight) * (targetAlpha * 257u) / 65535u;
  const uint32_t total = textWeight + targetWeight;
  PixelARGB out = (total >> 8) << 24;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t mixed =
        (Channel(opaque, shift) * textWeight + Channel(target, shift) * targetWeight) / total;
    out |= mixed << shift;
  }
  return out;
}

PixelARGB BlendSecondCoverage(PixelARGB target, PixelARGB second, uint32_t coverage) {
  coverage = std::min(coverage, 255u);
  // Full coverage gives exactly 256 and so the second colour itself; that product passes 2^31 and
  // needs unsigned arithmetic.
  const auto weight = static_cast<int32_t>((coverage * 8454401u) >> 23);
  return MoveTowards(target, second, weight, 24);
}
