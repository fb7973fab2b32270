/*
 * Turns a cellular distance search into 16-bit levels. Each kind searches around the sample at its
 * own position scale, then maps the nearest distance, the gap between the two nearest, or the
 * nearest point's hash to a level. The distances are squared 64-bit values, so they are shifted or
 * rooted and bounded on the way to an int.
 */
#include <cmath>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/CellularNoise.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseKindFunctions.h"

namespace {

// Brightest on a feature point, falling linearly with the squared distance. Shift 10 reaches 0 at
// a distance of 8192, shift 9 at about 5793, which gives smaller bubbles.
int BubbleLevel(float x, float y, int shift) {
  const uint64_t f = FindCellularDistances(x, y, 0.01f).f1 >> shift;
  return f < 65536 ? static_cast<int>(65535 - f) : 0;
}

// The gap between the nearest and second-nearest feature point.
uint64_t FacetGap(float x, float y) {
  const SCellularDistances found = FindCellularDistances(x, y, 0.005f);
  return found.f2 - found.f1;
}

}  // namespace

int NoiseBubbles(float x, float y) { return BubbleLevel(x, y, 10); }

int NoiseSparseBubbles(float x, float y) { return BubbleLevel(x, y, 9); }

int NoiseDimples(float x, float y) {
  const double f1 = static_cast<double>(FindCellularDistances(x, y, 0.01f).f1);
  // With the factor 7 the level saturates from a distance of about 9362.
  const int32_t g = RoundHalfEvenToInt(static_cast<float>(std::sqrt(f1) * 7.0));
  return g < 65536 ? static_cast<int>(SmoothWeight(static_cast<uint32_t>(g))) : 65535;
}

int NoiseVoronoi(float x, float y) {
  const uint64_t f1 = FindCellularDistances(x, y, 0.005f).f1 >> 11;
  return static_cast<int>(SmoothWeight(static_cast<uint32_t>(f1)));
}

int NoiseVoronoiPlates(float x, float y) {
  return static_cast<int>(HashDigest16(FindCellularDistances(x, y, 0.005f).nearestHash));
}

int NoiseFacets(float x, float y) {
  const int32_t level = TruncateToInt(static_cast<float>(6.0 * std::sqrt(static_cast<double>(FacetGap(x, y)))));
  return level >= 65536 ? 65535 : level;
}

int NoiseSmoothFacets(float x, float y) {
  const uint64_t gap = FacetGap(x, y);
  // Below 0x4000000 the shifted gap stays under 65536, so the narrowing loses nothing.
  return gap >= 0x4000000u ? 65535 : static_cast<int>(SmoothWeight(static_cast<uint32_t>(gap >> 10)));
}
