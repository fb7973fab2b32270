#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/CellularNoise.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseKindFunctions.h"
#include "framework/imaging/NoiseRandom.h"

namespace {

uint32_t Seed() { return GetNoiseRandom()->s0; }

// A wave value from -1 to 1 stretched over 0 to 65534.
int WaveLevel(double wave) { return RoundHalfEvenToInt(static_cast<float>(wave * 32767.0 + 32767.0)); }

// The circle cells of kinds 11 and 37: cells of 65536 units after a scale of
// 480, found with logical shifts so negative positions wrap to high cells.
struct SCircleCell {
  uint32_t digest;    // the 16-bit digest of the cell's hash
  uint32_t distance;  // squared distance from the cell's centre
};

SCircleCell LocateCircleCell(float x, float y) {
  const uint32_t px = static_cast<uint32_t>(RoundHalfEvenToInt(480.0f * x));
  const uint32_t py = static_cast<uint32_t>(RoundHalfEvenToInt(480.0f * y));
  const uint32_t dx = (px & 0xFFFFu) - 0x7FFFu;
  const uint32_t dy = (py & 0xFFFFu) - 0x7FFFu;
  return {HashDigest16(LatticeHash(Seed(), px >> 16, py >> 16)), dx * dx + dy * dy};
}

// Kinds 17 and 18: per cell of 230.5 units a spiral whose winding direction
// and tone come from the cell's hash.
int Spiral(float x, float y, bool logarithmic) {
  const float u = x / 230.5f;
  const float v = y / 230.5f;
  const int32_t cx = NoiseCellIndex(u);
  const int32_t cy = NoiseCellIndex(v);
  const float fx = u - static_cast<float>(cx) - 0.5f;
  const float fy = v - static_cast<float>(cy) - 0.5f;
  const uint32_t w = HashDigest16(LatticeHash(Seed(), static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)));
  const uint32_t low = w & 0xFFu;
  double turn = (std::atan2(static_cast<double>(fy), static_cast<double>(fx)) + std::numbers::pi) /
                (2.0 * std::numbers::pi);
  if ((low & 3u) == 3u) turn = 1.0 - turn;
  const double r2 = static_cast<double>(fx * fx + fy * fy);
  const double radial = logarithmic ? std::log(r2) * w : 5.0 * std::sqrt(r2) * w;
  uint32_t value = static_cast<uint32_t>(RoundHalfEvenToInt(static_cast<float>(radial + 65536.0 * turn))) & 0xFFFFu;
  if ((low & 1u) == 0) value ^= 0xFFFFu;
  return static_cast<int>(value);
}

// Kind 29's distance from the mortar along one axis, 0 at a brick's middle.
uint32_t BrickEdge(uint32_t position) {
  return position >= 0x8000u ? 2u * position - 65535u : 65534u - 2u * position;
}

}  // namespace

int NoiseCheckers(float x, float y) {
  const int column = (x < 0.0f) ^ (y < 0.0f) ^ (TruncateToInt(x / 200.0f) & 1);
  const int row = TruncateToInt(y / 200.0f) & 1;
  return column != row ? 65535 : 0;
}

int NoiseEggCarton(float x, float y) {
  const float ax = 0.02f * x;
  const float ay = 0.02f * y;
  return RoundHalfEvenToInt(static_cast<float>(
      (std::sin(static_cast<double>(ax)) * std::cos(static_cast<double>(ay)) + 1.0) * 32767.0));
}

int NoiseCircles(float x, float y) {
  const SCircleCell cell = LocateCircleCell(x, y);
  return cell.distance > 0x3FFFFFFEu ? 0 : static_cast<int>(cell.digest);
}

int NoiseBalls(float x, float y) {
  const SCircleCell cell = LocateCircleCell(x, y);
  if (cell.distance > 0x3FFFFFFFu) return 0;
  return static_cast<int>(((65536u - (cell.distance >> 14)) * cell.digest) >> 16);
}

int NoiseSpirals(float x, float y) { return Spiral(x, y, false); }

int NoiseLogSpirals(float x, float y) { return Spiral(x, y, true); }

int NoiseCircularWave(float x, float y) {
  const float r2 = (x * x + y * y) / 2000.0f;
  return WaveLevel(std::cos(std::sqrt(static_cast<double>(r2))));
}

int NoiseSineWave(float x, float) { return WaveLevel(std::sin(static_cast<double>(x / 50.0f))); }

int NoiseBricks(float x, float y) {
  const uint32_t row = static_cast<uint32_t>(TruncateToInt(512.0f * y));
  uint32_t column = static_cast<uint32_t>(TruncateToInt(256.0f * x));
  // Every other course is shifted by half a brick.
  if (row & 0x10000u) column += 0x7FFFu;
  const uint32_t edge = std::max(BrickEdge(column & 0xFFFFu), BrickEdge(row & 0xFFFFu));
  return static_cast<int>(65535u - SmoothWeight(edge));
}
