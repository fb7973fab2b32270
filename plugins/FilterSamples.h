#pragma once
#include <cstdint>
#include <cstring>

// Samples of a filter's planes: a byte, or a 16-bit word in the machine's
// order (rows need not be aligned to two bytes).
namespace filter_samples {

inline uint32_t Load(const uint8_t* at, bool wide) {
  if (!wide) return *at;
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void Store(uint8_t* at, bool wide, uint32_t value) {
  if (!wide) {
    *at = static_cast<uint8_t>(value);
    return;
  }
  const auto word = static_cast<uint16_t>(value);
  std::memcpy(at, &word, sizeof word);
}

// A 16.16 position whose fraction is eased by a smoothstep, so that scaled
// reads blend neighbours without a visible seam.
inline int64_t Eased(int64_t u) {
  const int64_t t = u & 0xFFFF;
  return (u & ~int64_t{0xFFFF}) | ((((t * t) >> 16) * (3 * 65536 - 2 * t)) >> 16);
}

}  // namespace filter_samples
