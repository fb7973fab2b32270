#include "framework/widgets/DissolveMap.h"

#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/imaging/ValueNoise.h"

namespace {

// The lattice step between map pixels, in 16.16.
constexpr uint32_t kNoiseStep = 3096;

uint16_t Mean(uint16_t a, uint16_t b) { return static_cast<uint16_t>((a + b) >> 1); }

// The odd columns of an even row between their neighbours; the last odd
// column of an even-width row has no right neighbour and takes its left one.
void FillOddColumns(uint16_t* row, int width) {
  for (int x = 1; x < width; x += 2) row[x] = Mean(row[x - 1], row[x + 1 < width ? x + 1 : x - 1]);
}

}  // namespace

int FillDissolveMap(CImage16* map) {
  CImNav16 nav(map);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  tCRandom* random = GetNoiseRandom();
  const auto r1 = static_cast<uint32_t>(random->NextInt());
  const auto r2 = static_cast<uint32_t>(random->NextInt());
  for (int y = 0; y < height; y += 2) {
    uint16_t* row = nav.GetRow(y);
    const auto ny = static_cast<int32_t>((r2 + static_cast<uint32_t>(y)) * kNoiseStep);
    for (int x = 0; x < width; x += 2) {
      const auto nx = static_cast<int32_t>((r1 + static_cast<uint32_t>(x)) * kNoiseStep);
      const int octaves = 4 * ValueNoise2D(random, nx >> 2, ny >> 2) +
                          2 * ValueNoise2D(random, nx >> 1, ny >> 1) + ValueNoise2D(random, nx, ny);
      row[x] = static_cast<uint16_t>((octaves * 17) >> 7);
    }
  }
  if (height > 0) FillOddColumns(nav.GetRow(0), width);
  for (int y = 1; y < height; y += 2) {
    uint16_t* row = nav.GetRow(y);
    const uint16_t* above = nav.GetRow(y - 1);
    // An even height leaves the last row without one below: it takes the
    // row above.
    if (y + 1 >= height) {
      for (int x = 0; x < width; ++x) row[x] = above[x];
      continue;
    }
    uint16_t* below = nav.GetRow(y + 1);
    FillOddColumns(below, width);
    for (int x = 0; x < width; ++x) row[x] = Mean(above[x], below[x]);
  }
  return kResultSuccess;
}
