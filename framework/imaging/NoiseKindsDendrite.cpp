#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseKindFunctions.h"
#include "framework/imaging/NoiseRandom.h"

namespace {

// The escape-time value of z -> z^2 + i, a branching shape turned by c and
// stretched by k, at the offset (a, b) from its tile's centre: 1 inside the
// set, fading with the escape speed outside, 0 once it clearly escapes.
double Dendrite(double a, double b, double c, double k) {
  const double e = 2.0 * c - 1.0;
  const double f = 1.0 - std::abs(e);
  std::complex<double> z((f * b + e * a) * k, e * b - f * a);
  for (int step = 1; step <= 14; ++step) {
    if ((step == 1 || step == 4 || step == 7 || step == 10) && std::norm(z) > 4.0) return 0.0;
    z = z * z + std::complex<double>(0.0, 1.0);
  }
  const double r = std::norm(z);
  if (r <= 2.0) return 1.0;
  return std::clamp(1.0 - 0.35621 * std::log(std::log(r)), 0.0, 1.0);
}

// Dendrites sit on every other tile of 1000 units; a sample looks at the
// tiles around it that can hold one.
int Dendrites(float x, float y, bool scaled) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const float u = 0.001f * x + 0.5f;
  const float v = 0.001f * y + 0.5f;
  const int32_t cx = TruncateToInt(u);
  const int32_t cy = TruncateToInt(v);
  const double fx = static_cast<double>(u - static_cast<float>(cx) - 0.5f);
  const double fy = static_cast<double>(v - static_cast<float>(cy) - 0.5f);
  struct SStep {
    int dx, dy;
  };
  static constexpr std::array<SStep, 5> kOwnAndDiagonals = {{{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
  static constexpr std::array<SStep, 4> kEdges = {{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};
  const bool onDendrite = ((static_cast<uint32_t>(cx) + static_cast<uint32_t>(cy)) & 1u) != 0;
  const SStep* steps = onDendrite ? kOwnAndDiagonals.data() : kEdges.data();
  const int count = onDendrite ? static_cast<int>(kOwnAndDiagonals.size()) : static_cast<int>(kEdges.size());
  double largest = 0.0;
  for (int n = 0; n < count; ++n) {
    const uint32_t tx = static_cast<uint32_t>(cx) + static_cast<uint32_t>(steps[n].dx);
    const uint32_t ty = static_cast<uint32_t>(cy) + static_cast<uint32_t>(steps[n].dy);
    const double turn = HashFloat(seed, tx, ty);
    const double stretch = scaled ? 4.0 + 4.0 * HashFloat(seed, tx, ty + 7u) : 1.0;
    largest = std::max(largest, Dendrite(fx - steps[n].dx, fy - steps[n].dy, turn, stretch));
  }
  return RoundHalfEvenToInt(static_cast<float>(65535.0 * largest));
}

}  // namespace

int NoiseFissures(float x, float y) { return Dendrites(x, y, true); }

int NoiseCrackles(float x, float y) { return Dendrites(x, y, false); }
