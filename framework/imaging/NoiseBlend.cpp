#include "framework/imaging/NoiseBlend.h"

#include <algorithm>
#include <array>

namespace {

uint32_t AbsoluteDifference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// The target t weighted by b over d.
void Weigh(uint16_t* d, uint32_t t, uint32_t b) {
  *d = static_cast<uint16_t>((b * t + (65536u - b) * *d) >> 16);
}

void Mix(uint16_t* d, uint32_t a, uint32_t b) { *d = static_cast<uint16_t>(((65536u - b) * *d + b * a) >> 16); }
void Add(uint16_t* d, uint32_t a, uint32_t b) { Weigh(d, std::min(a + *d, 65535u), b); }
void Subtract(uint16_t* d, uint32_t a, uint32_t b) { Weigh(d, a < *d ? *d - a : 0u, b); }
void Multiply(uint16_t* d, uint32_t a, uint32_t b) { Weigh(d, (a * *d) >> 16, b); }
void Difference(uint16_t* d, uint32_t a, uint32_t b) { Weigh(d, AbsoluteDifference(*d, a), b); }
void InvertedDifference(uint16_t* d, uint32_t a, uint32_t b) {
  *d = static_cast<uint16_t>(((65536u - b) * *d + (65535u - AbsoluteDifference(*d, a)) * b) >> 16);
}
// Each product shifted on its own, so the sum can fall one below Weigh's.
void Average(uint16_t* d, uint32_t a, uint32_t b) {
  *d = static_cast<uint16_t>(((b * ((a + *d) >> 1)) >> 16) + (((65536u - b) * *d) >> 16));
}
void Lighten(uint16_t* d, uint32_t a, uint32_t b) { Weigh(d, std::max<uint32_t>(a, *d), b); }
void Darken(uint16_t* d, uint32_t a, uint32_t b) { Weigh(d, std::min<uint32_t>(a, *d), b); }
// The bright half combines with 0x7FFF8000 by exclusive or, not by
// subtraction; the values depend on it.
void Overlay(uint16_t* d, uint32_t a, uint32_t b) {
  const uint32_t t = *d <= 0x7FFFu ? *d * a : ((65535u - *d) * (65535u - a)) ^ 0x7FFF8000u;
  *d = static_cast<uint16_t>(((65536u - b) * *d + (t >> 15) * b) >> 16);
}
void Replace(uint16_t* d, uint32_t a, uint32_t) { *d = static_cast<uint16_t>(a); }

constexpr std::array<NoiseBlendFunction, 12> kBlends = {
    Mix, Add, Subtract, Multiply, Difference, InvertedDifference, Average, Lighten, Darken, Overlay,
    nullptr, nullptr};

}  // namespace

NoiseBlendFunction SelectNoiseBlend(int32_t mode) {
  const uint32_t index = static_cast<uint32_t>(mode);
  return index < kBlends.size() ? kBlends[index] : Replace;
}
