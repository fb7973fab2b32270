// The pickup's cells one at a time.
#include "tools/WaterColourPickupLanes.h"

#include "framework/imaging/FixedPoint.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/base/CellRounding.h"

void PickUpWetCells(const SWetPickupRow& row, const CPaintCell* canvas, int first, int count,
                    SWetPickups* out) {
  for (uint64_t& word : out->found) word = 0;
  // The brush cells given paint in the piece; the brush row has at most 80.
  uint64_t given[2] = {};
  int k = 0;
  for (int i = 0; i < count; ++i) {
    const CPaintCell& X = canvas[i];
    const int index = row.places[first + i].index;
    const CPaintCell& T = row.brush[index];
    const uint64_t brushBit = uint64_t{1} << (index % 64);
    // Only wet paint is taken up, into a brush cell not yet marked.
    if ((X.colour >> 24) == 0 || !X.GetWet() || T.wetShine != 0) continue;
    if (given[index / 64] & brushBit) continue;
    const uint32_t cov =
        row.cover.hard ? 65536u : WetMaskCoverage(row.cover, row.columns, first + i);
    if (cov == 0) continue;
    const uint32_t Xa = X.colour >> 24, Ta = T.colour >> 24;
    const PixelARGB mixed = g_paintColourMixer.MixToward(
        0xFF000000u | (T.colour & 0xFFFFFFu), (((2u * Xa) / 3u) << 24) | (X.colour & 0xFFFFFFu),
        0xFF000000u | (row.paint & 0xFFFFFFu), row.pull);
    const uint32_t step = static_cast<uint32_t>(RoundCellValue(static_cast<float>(cov) * row.rate));
    out->colour[k] = (LerpByWeight(Ta, Xa, step) << 24) | (mixed & 0xFFFFFFu);
    const int m = static_cast<int>((Xa * X.metallic + Ta * T.metallic) / (Ta + Xa));
    out->metallic[k] = static_cast<uint8_t>(m + ((row.metal - m) >> 5));
    ++k;
    given[index / 64] |= brushBit;
    out->found[i / 64] |= uint64_t{1} << (i % 64);
  }
}
