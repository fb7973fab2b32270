// The crayon paints one cell: the tip's colour laid where the grain stands
// above a level that pressure lowers, and the paint's height scraped down.
#include <algorithm>

#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCell.h"
#include "tools/CrayonNew.h"
#include "tools/DryStick.h"
#include "tools/base/CellRounding.h"
#include "tools/base/NibPaintRead.h"

int CCrayonNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                           int coverage) {
  const float u = alongAcross[0], v = alongAcross[1];
  CPaintCell nib{};
  float a = 0.0f;
  ReadNibPaint(&nib, &a, u, nibReversed ? 1.0f - v : v, nibWidth);
  if (segmentKind != kSegmentBody) a = dry_stick::ShapeCap(segmentKind, a, u, v);
  const int s = RoundCellValue(static_cast<float>((nib.colour >> 24) * coverage) * a) >> 8;

  const float pu = OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * u;
  const float p2 = pu * pu;
  const float q = dry_stick::GrainTerm(OldHd, NewHd, grain, u, p2);
  // In the hollows a cell takes colour only while q - scrape stays below e;
  // a softer crayon lowers e, which sharpens that edge.
  const float scrape = std::min(1.0f, 0.8f * p2 * a);
  const float e = 0.2f * (1.0f - softness) + 0.2f * p2;
  const float f = std::max(0.0f, e - (q - scrape));
  const int s2 = e == 0.0f
                     ? 0
                     : std::clamp(RoundCellValue(std::min(25.0f * softness + 230.0f,
                                                          static_cast<float>(s) * p2 * f / e)),
                                  0, 255);
  if (s2 != 0) {
    g_paintColourMixer.Deposit(*cell, (static_cast<uint32_t>(s2) << 24) | (nib.colour & 0xFFFFFFu),
                               static_cast<int>(nib.GetShine()), nib.metallic);
    cell->SetWet(0);
  }
  const int d = cell->depth;
  cell->depth =
      static_cast<uint16_t>(d - std::clamp(RoundCellValue(scrape * static_cast<float>(d)), 0, d));
  return 0;
}
