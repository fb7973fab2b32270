/*
 * Scales a position, splits it into a lattice cell and a fixed-point offset, then searches the 3 x
 * 3 cells around it for the two smallest squared distances. Cell indices feed the hashes that
 * place each point; offsets feed only the distances.
 */
#include "framework/imaging/CellularNoise.h"

#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/NoiseRandom.h"

namespace {

struct SAxis {
  uint32_t cell;
  int32_t offset;
};

// The offset lies in [-8192, 0].
SAxis Locate(float position, float scale) {
  const float scaled = position * scale;
  const int32_t cell = NoiseCellIndex(scaled);
  // Measured back from the cell's upper edge: 2.25 gives cell 2 and -6144, -2.25 gives cell -3 and
  // -2048.
  const float within = scaled - static_cast<float>(cell) - 1.0f;
  return {static_cast<uint32_t>(cell), RoundHalfEvenToInt(within * 8192.0f)};
}

}  // namespace

int32_t NoiseCellIndex(float scaled) {
  const int32_t cell = TruncateToInt(scaled);
  // INT32_MIN stays as it is, since one less would overflow.
  return scaled < 0.0f && cell != INT32_MIN ? cell - 1 : cell;
}

SCellularSample::SCellularSample(float x, float y, float scaleX, float scaleY) {
  const SAxis across = Locate(x, scaleX);
  const SAxis down = Locate(y, scaleY);
  column = across.cell + 33u;
  row = down.cell + 77u;
  ox = across.offset;
  oy = down.offset;
}

SCellOffset SCellularSample::OffsetTo(int a, int b, uint32_t fx, uint32_t fy) const {
  // With ox -6144, fx 2048 and a 1 this is -12288, one and a half cells.
  return {int64_t{ox} + fx - 8192 * a, int64_t{oy} + fy - 8192 * b};
}

SCellularDistances FindCellularDistances(float x, float y, float scale) {
  const uint32_t seed = GetNoiseRandom()->s0;
  const SCellularSample sample(x, y, scale, scale);
  SCellularDistances found{UINT64_MAX, UINT64_MAX, 0};
  for (int b = -1; b <= 1; ++b) {
    for (int a = -1; a <= 1; ++a) {
      const uint32_t i = sample.column + static_cast<uint32_t>(a);
      const uint32_t j = sample.row + static_cast<uint32_t>(b);
      const uint64_t d = sample.OffsetTo(a, b, HashDigest13(LatticeHash(seed, i, j)),
                                         HashDigest13(LatticeHash(seed, j, i)))
                             .Squared();
      // On a tie the earlier cell keeps nearestHash and f2 becomes equal to f1.
      if (d < found.f1) {
        found.f2 = found.f1;
        found.f1 = d;
        found.nearestHash = LatticeHash(seed, i, j);
      } else if (d < found.f2) {
        found.f2 = d;
      }
    }
  }
  return found;
}
