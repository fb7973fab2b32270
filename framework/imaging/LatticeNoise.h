#pragma once
#include <cstdint>

// The integer building blocks shared by every lattice noise: the corner hash,
// its 16- and 13-bit digests and the 16-bit smoothstep. All arithmetic wraps
// in 32 bits, as the noise values depend on exactly that.

// The first half of the lattice hash, for column i under seed s; the whole
// hash of a one-dimensional lattice.
constexpr uint32_t LatticeColumnHash(uint32_t seed, uint32_t i) {
  return (seed + 214013u * i + 0x9E3779B9u) * (i + 0x9E3779B9u) * 0xD5B132B9u;
}

// The part of the lattice hash that row j alone decides.
constexpr uint32_t LatticeRowFactor(uint32_t j) {
  return (214013u * j + 0x9E3779B9u) * (j + 0x9E3779B9u);
}

// The hash of a corner from its column hash and its row factor, so that a
// column's hash serves every row of it.
constexpr uint32_t LatticeCornerHash(uint32_t column, uint32_t row) {
  return column ^ (row * column);
}

// The hash of lattice corner (i, j) under seed s.
constexpr uint32_t LatticeHash(uint32_t seed, uint32_t i, uint32_t j) {
  return LatticeCornerHash(LatticeColumnHash(seed, i), LatticeRowFactor(j));
}

constexpr uint32_t HashDigest16(uint32_t h) { return (h ^ (h >> 16)) & 0xFFFFu; }
constexpr uint32_t HashDigest13(uint32_t h) { return ((h ^ (h >> 16)) >> 3) & 0x1FFFu; }

// A hash turned into a value from 0 up to, not including, 1.
constexpr double HashFloat(uint32_t seed, uint32_t i, uint32_t j) {
  const uint32_t h = LatticeHash(seed, i, j);
  return static_cast<double>(((h << 16) ^ h) & 0x0FFFFFFFu) / 268435456.0;
}

// The weight 3t^2 - 2t^3 of a 16-bit fraction t, in 16 bits.
constexpr uint32_t SmoothWeight(uint32_t t) { return ((t * t >> 16) * (0x30000u - 2u * t)) >> 16; }

// a moved toward b by the 16-bit weight w, kept to 16 bits. Computed with
// wrap-around: for corners within 16 bits this is a + floor((b - a) w / 2^16),
// which lies between the two corners.
constexpr uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t w) {
  return (a + (((b - a) * w) >> 16)) & 0xFFFFu;
}
