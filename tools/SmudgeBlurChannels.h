#pragma once
#include <algorithm>
#include <cstdint>

// How the blur pass keeps colour channels in its capture images: 16 bits
// premultiplied by the alpha, and back to 8 bits over the blurred alpha.
namespace smudge {

// 255 x 255 becomes 65535.
inline uint32_t Premultiplied(uint32_t channel, uint32_t alpha) {
  return (channel * alpha * 66050u) >> 16;
}

// A blurred channel over the blurred alpha x 257 (not 0). Blurring rounds
// the two apart, so the result may pass 255: it is kept to 255.
inline uint32_t Unpremultiplied(uint32_t channel, uint32_t alpha16) {
  return std::min<uint32_t>(255u, (channel << 8) / alpha16);
}

// Unpremultiplied for the three colour channels of one position: the
// reciprocal of the alpha is taken once and each quotient set to the exact
// floor, so every result equals Unpremultiplied's.
class CUnpremultiplier {
 public:
  explicit CUnpremultiplier(uint32_t alpha16)
      : m_alpha(alpha16), m_inverse(1.0 / static_cast<double>(alpha16)) {}
  // channel is a 16-bit half. Its n is below 2^24, the quotient and the
  // products below it too: the conversions go through int32, the processor's
  // own, instead of the longer unsigned 64-bit ones.
  uint32_t operator()(uint32_t channel) const {
    const auto n = static_cast<int32_t>(channel << 8);
    // The product lies within far less than one of the quotient, so it is
    // at most one below the floor.
    auto q = static_cast<uint32_t>(static_cast<int32_t>(static_cast<double>(n) * m_inverse));
    if ((q + 1) * m_alpha <= static_cast<uint32_t>(n)) ++q;
    return std::min<uint32_t>(255u, q);
  }

 private:
  uint32_t m_alpha;
  double m_inverse;
};

}  // namespace smudge
