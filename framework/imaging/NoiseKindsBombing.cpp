#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/CellularNoise.h"
#include "framework/imaging/FractalNoise.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseKindFunctions.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/imaging/ValueNoise.h"

namespace {

// An object counts within one cell width unless its kind gives a radius.
constexpr uint64_t kCellReach = 0x4000000;

// Object bombing: each of the nine cells around the sample holds a number of
// objects that the kind decides from the cell; object k of a cell lies at a
// point hashed from the cell and k. visit(a, b, column, row) handles a cell.
template <class Visit>
void ForEachBombCell(const SCellularSample& sample, Visit visit) {
  for (int b = -1; b <= 1; ++b)
    for (int a = -1; a <= 1; ++a)
      visit(a, b, sample.column + static_cast<uint32_t>(a), sample.row + static_cast<uint32_t>(b));
}

SCellOffset ObjectOffset(uint32_t seed, const SCellularSample& sample, int a, int b, uint32_t i, uint32_t j,
                         uint32_t k) {
  return sample.OffsetTo(a, b, HashDigest13(LatticeHash(seed, i + 123u * k, j + 137u * k)),
                         HashDigest13(LatticeHash(seed, j + 173u * k, i + 31u * k)));
}

// The value noise of a cell that decides how many objects it holds.
uint32_t CellLevel(uint32_t i, uint32_t j) {
  return static_cast<uint32_t>(
      ValueNoise2D(GetNoiseRandom(), static_cast<int32_t>(i * 0x7000u), static_cast<int32_t>(j * 0x7000u)));
}

// Kinds 35 and 36 hold 1 to 3 objects in roughly one cell of five.
uint32_t SparseObjectCount(uint32_t seed, uint32_t i, uint32_t j) {
  const uint32_t h = LatticeHash(seed, i * 0x7000u, j * 0x7000u);
  const uint32_t n = ((h ^ (h >> 16)) >> 12) & 0xFu;
  return n <= 2 ? n + 1 : 0;
}

int32_t RatioLevel(uint64_t part, uint64_t whole) {
  return RoundHalfEvenToInt(static_cast<float>(part) / static_cast<float>(whole) * 65536.0f);
}

// Kinds 35 and 36: the sparse objects of each cell, each reaching as far as
// the radius the kind takes from the cell's hash. visit(k, d2, radius, t)
// gets each object in reach, t being d2 over the squared radius in 16 bits.
template <class Radius, class Visit>
void ForEachSparseObject(float x, float y, Radius radiusOf, Visit visit) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const SCellularSample sample(x, y, 0.005f, 0.005f);
  ForEachBombCell(sample, [&](int a, int b, uint32_t i, uint32_t j) {
    const uint32_t count = SparseObjectCount(seed, i, j);
    const uint32_t radius = radiusOf(LatticeHash(seed, i, j));
    const uint64_t reach = uint64_t{radius} * radius;
    for (uint32_t k = 0; k < count; ++k) {
      const uint64_t d2 = ObjectOffset(seed, sample, a, b, i, j, k).Squared();
      if (d2 < reach) visit(k, d2, radius, static_cast<uint32_t>(RatioLevel(d2, reach)));
    }
  });
}

}  // namespace

int NoiseSoftObject(float x, float y) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const SCellularSample sample(x, y, 0.005f, 0.005f);
  uint32_t sum = 0;
  ForEachBombCell(sample, [&](int a, int b, uint32_t i, uint32_t j) {
    const uint32_t level = CellLevel(i, j);
    if (level < 0x8000u) return;
    for (uint32_t k = 0; k < level / 8192 + 1; ++k) {
      const uint64_t d2 = ObjectOffset(seed, sample, a, b, i, j, k).Squared();
      if (d2 >= kCellReach) continue;
      const double fall = std::cos(std::numbers::pi * std::sqrt(static_cast<double>(d2)) / 8192.0);
      sum += static_cast<uint32_t>(RoundHalfEvenToInt(static_cast<float>(fall * 2816.0 + 2816.0)));
    }
  });
  return static_cast<int>(std::min(sum, 65535u));
}

int NoiseCaramelBomb(float x, float y) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const SCellularSample sample(x, y, 0.005f, 0.005f);
  int32_t value = 0;
  ForEachBombCell(sample, [&](int a, int b, uint32_t i, uint32_t j) {
    const uint32_t c = CellLevel(i, j) >> 14;
    if (c >= 3) return;
    for (uint32_t k = 0; k < c + 1; ++k) {
      const uint64_t d2 = ObjectOffset(seed, sample, a, b, i, j, k).Squared();
      if (d2 >= kCellReach) continue;
      const int32_t blob = RoundHalfEvenToInt(
          static_cast<float>(std::exp(-static_cast<double>(d2) / 8000000.0) * 65535.0));
      value = std::abs(value - blob);
    }
  });
  return value;
}

int NoiseTendrilBomb(float x, float y) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const SCellularSample sample(x, y, 0.005f, 0.003f);
  const int32_t fractalX = RoundHalfEvenToInt(9024.0f * x);
  const int32_t fractalY = RoundHalfEvenToInt(8023.0f * y);
  int64_t value = 0;
  ForEachBombCell(sample, [&](int a, int b, uint32_t i, uint32_t j) {
    const uint32_t level = CellLevel(i, j);
    if (level > 0x7FFFu) return;
    for (uint32_t k = 0; k < level / 8192 + 1; ++k) {
      const SCellOffset offset = ObjectOffset(seed, sample, a, b, i, j, k);
      const uint64_t d2 = offset.Squared();
      if (d2 >= kCellReach) continue;
      const uint32_t f = static_cast<uint32_t>(FractalValueNoise(
          GetNoiseRandom(), static_cast<int32_t>(static_cast<uint32_t>(fractalX) + static_cast<uint32_t>(offset.dx)),
          static_cast<int32_t>(static_cast<uint32_t>(fractalY) + static_cast<uint32_t>(offset.dy))));
      const uint32_t strength = (k % 2 == 0) ? f >> 1 : f >> 2;
      value = std::abs(value - ((strength * (65535u - static_cast<uint32_t>(d2 >> 10))) >> 16));
    }
  });
  return static_cast<int>(value);
}

int NoiseCorpuscles(float x, float y) {
  uint32_t value = 0;
  ForEachSparseObject(
      x, y, [](uint32_t g) { return (((g ^ (g >> 16)) >> 4) & 0xFFFu) | 0x1000u; },
      [&](uint32_t k, uint64_t, uint32_t, uint32_t t) {
        uint32_t p = ((65536u - t) * t) >> 17;
        if (k % 2) p >>= 1;
        value += ((65535u - value) * p) >> 16;
      });
  return static_cast<int>(value);
}

int NoiseRainBomb(float x, float y) {
  int64_t sum = 0;
  ForEachSparseObject(
      x, y, [](uint32_t g) { return HashDigest13(g) + 4096u; },
      [&](uint32_t, uint64_t d2, uint32_t r, uint32_t t) {
        // Wraps to 0 right at the drop's centre, as the 32-bit square does.
        const int64_t fade = ((65536u - t) * (65536u - t)) >> 16;
        const double ripple = std::sin((r - std::sqrt(static_cast<double>(d2))) / 256.0) * 134213632.0 / r;
        const int64_t wave = RoundHalfEvenToInt(static_cast<float>(ripple));
        sum += (fade * ((fade * ((wave * t) >> 16)) >> 16)) >> 15;
      });
  return static_cast<int>(static_cast<uint32_t>(sum + 0x7FFF));
}
