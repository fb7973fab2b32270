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

}  // namespace smudge
