// The end of a stroke: the coverage gathered in the transit tiles is laid
// into the paint cells in one pass.
#include <algorithm>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ImNav.h"
#include "paint/PaintCellMap.h"
#include "paint/PaintCellTile.h"
#include "paint/PaintCellTileNav.h"
#include "paint/PaintGammaTable.h"
#include "paint/PaintLerp.h"
#include "paint/TransitTile.h"

namespace {

// Coverage 65535 at opacity 1 gives exactly 256.
constexpr float kCoveragePerWeight = 255.99609375f;

// One cell under a non-zero weight d (1..256).
void CommitCell(CPaintCell& cell, uint32_t d, PixelARGB colour, uint32_t shine, uint32_t metallic,
                int keepAlpha, const SPaintCombiners& combiners) {
  const uint32_t cellAlpha = cell.colour >> 24;
  const PixelARGB src = ((((colour >> 24) * d) >> 8) << 24) | (colour & 0x00FFFFFFu);
  // Paint under a transparent cell has nothing to stand on.
  cell.depth = static_cast<uint16_t>(std::min<uint32_t>(cell.depth, cell.depth * cellAlpha / d));
  PixelARGB combined = 0;
  combiners.colourCombiner(&combined, cell.colour, src, &g_paintGammaTable);
  cell.colour = keepAlpha ? (cell.colour & 0xFF000000u) | (combined & 0x00FFFFFFu) : combined;
  cell.metallic = static_cast<uint8_t>(Lerp8(cell.metallic, metallic, d));
  cell.SetShine(Lerp8(cell.GetShine(), shine, d));
  if (d > 128) cell.SetWet(0);
}

}  // namespace

int CPaintCellMap::CommitWeight(uint32_t coverage) const {
  float weight;
  if (!envelopeOn) {
    weight = static_cast<float>(coverage) * strokeOpacity / kCoveragePerWeight;
  } else {
    const float u = static_cast<float>(coverage) / 65535.0f;
    const float s = envelopeStart;
    if (u <= s) return 0;
    const float a = (1.0f - s) * envelopeAttack;
    const float e1 = s + a;
    const float h = (1.0f - e1) * envelopeHold;
    const float e2 = e1 + h;
    const float f = (1.0f - e2) * envelopeDecay;
    const float e3 = e2 + f;
    float factor;
    if (u < e1)
      factor = (u - s) / a;
    else if (u < e2)
      factor = 1.0f;
    else if (u < e3)
      factor = 1.0f - (u - e2) / f * (1.0f - envelopeSustain);
    else
      factor = envelopeSustain;
    weight = strokeOpacity * factor * 256.0f;
  }
  // An opacity above 1 must not push the stroke's alpha past 255.
  return std::clamp(RoundHalfEvenToInt(weight), 0, 256);
}

int CPaintCellMap::CommitTransit(uint32_t colour, int shine, int metallic, int keepAlpha) {
  if (strokeOpacity > 0.0f) {
    // An odd level is cut to even after the step toward it, not before.
    const uint32_t shineLevel = static_cast<uint32_t>(std::clamp(shine, 0, 255));
    const uint32_t metallicLevel = static_cast<uint32_t>(std::clamp(metallic, 0, 255));
    for (int i = 0; i < transitTiles.GetSize(); ++i) {
      CTransitTile* transit = transitTiles.GetBuffer()[i];
      if (!transit) continue;
      CPaintCellTile* tile = GetTile(i, 0);
      if (!tile) continue;
      CImNav16 coverage(transit);
      CPaintCellTileNav cells(tile);
      if (!coverage.IsValid() || !cells.IsValid()) continue;
      for (int y = 0; y < kTileSize; ++y) {
        const uint16_t* coverageRow = coverage.GetRow(y);
        CPaintCell* cellRow = cells.GetRow(y);
        for (int x = 0; x < kTileSize; ++x) {
          if (!coverageRow[x]) continue;
          const int d = CommitWeight(coverageRow[x]);
          if (d) {
            CommitCell(cellRow[x], static_cast<uint32_t>(d), colour, shineLevel, metallicLevel,
                       keepAlpha, combiners);
          }
        }
      }
    }
  }
  ClearTransitTiles();
  return 0;
}
