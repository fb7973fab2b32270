// The flake's own numbers at a run of cells, one cell at a time.
#include "tools/GlitterFlakeLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCell.h"
#include "tools/GlitterFlakes.h"
#include "tools/base/CellRounding.h"

namespace {

int Round(float value) { return RoundCellValue(value); }

// Lerp8 on heights, which a facet may take below 0.
int SignedLerp8(int a, int b, int w) {
  // The step is taken from the distance and signed afterwards, so it rounds alike in both
  // directions: w 128 gives 50 from 0 to 100, and 100 - 50 from 100 to 0.
  const int step = (w * std::abs(b - a) + 127) >> 8;
  return b < a ? a - step : a + step;
}

int FacetHeight(const SGlitterFlake& flake, float u, float v) {
  const float F = flake.size;
  // The weights run from 0 at -F to 255 at F. Outside the square they leave that range, but
  // LayFacetRun skips those cells.
  const int wx = Round((u / F + 1.0f) * 127.5f), wy = Round((v / F + 1.0f) * 127.5f);
  const int* h = flake.height;
  const int top = SignedLerp8(h[0], h[1], wx), bottom = SignedLerp8(h[3], h[2], wx);
  return SignedLerp8(top, bottom, wy);
}

// The square's coverage, one-cell ramps along both sides; 0 or less
// outside it.
float SquareCoverage(float F, float u, float v) {
  // Stays 0 when u is on or beyond either side. The two ramps multiply: with F 3, u -2.6 and v 2.5
  // the coverage is 0.4 * 0.5 = 0.2.
  float a0 = 0.0f;
  if (u > -F) {
    if (u < 1.0f - F) {
      a0 = u + F;
    } else if (u < F) {
      a0 = u > F - 1.0f ? F - u : 1.0f;
    }
  }
  if (v <= -F) return 0.0f;
  if (v < 1.0f - F) {
    a0 *= v + F;
  } else {
    if (v >= F) return 0.0f;
    if (v > F - 1.0f) a0 *= F - v;
  }
  return a0;
}

// The disc's coverage, or a negative value outside it.
float DiscCoverage(float F, float u, float v, float* r2) {
  *r2 = u * u + v * v;
  if (*r2 >= F * F) return -1.0f;
  // Cells more than one cell inside the rim need no root. With F 3, an r2 below 4 is full
  // coverage, while 6.25 gives 3 - 2.5 = 0.5.
  if (*r2 < (F - 1.0f) * (F - 1.0f)) return 1.0f;
  return std::min(1.0f, std::max(0.0f, F - std::sqrt(*r2)));
}

}  // namespace

void FlakeRunFrame(const SGlitterFlake& flake, float ly, int x0, int count, float* u, float* v) {
  const float lySine = ly * flake.sine, lyCosine = ly * flake.cosine;
  for (int i = 0; i < count; ++i) {
    // Taken afresh from the index rather than summed along the run, so no rounding error builds
    // up. The turn below is the inverse of the one in FlakeCorners.
    const float lx = static_cast<float>(x0 + i) - flake.rx - flake.dx;
    u[i] = lx * flake.cosine + lySine;
    v[i] = -lx * flake.sine + lyCosine;
  }
}

void FacetRunCover(const SGlitterFlake& flake, int disc, const float* u, const float* v, int count,
                   int32_t* cover, int32_t* height) {
  const float F = flake.size;
  for (int i = 0; i < count; ++i) {
    float r2 = 0.0f;
    const float a0 = disc ? DiscCoverage(F, u[i], v[i], &r2) : SquareCoverage(F, u[i], v[i]);
    // The disc marks its outside with a negative value and may give 0 at the rim, while for the
    // square 0 already means outside. An inside cell whose coverage rounds to 0 is still laid.
    const bool outside = disc ? a0 < 0.0f : a0 <= 0.0f;
    cover[i] = outside ? kOutsideFlake : Round(a0 * 255.0f);
    height[i] = FacetHeight(flake, u[i], v[i]);
  }
}

void DomeRunCover(const SGlitterFlake& flake, const float* u, const float* v, int count,
                  float* cover, int32_t* rise) {
  const float F = flake.size;
  for (int i = 0; i < count; ++i) {
    float r2 = 0.0f;
    cover[i] = DiscCoverage(F, u[i], v[i], &r2);
    // The rise is 0 at the rim and highest at the centre, 240 for F 4. It goes negative outside,
    // where cover is negative too.
    rise[i] = Round((F * F - r2) * 15.0f);
  }
}

SFlakeRowSpans FlakeRowSpans(const SGlitterFlake& flake) {
  SFlakeRowSpans spans;
  // The 0.05 of slack keeps cells at the very edge in the span; the coverage decides about them
  // later.
  const double G = static_cast<double>(flake.size) + 0.05, c = flake.cosine, s = flake.sine;
  // u = lx c + ly s and v = -lx s + ly c.
  const double slope[2] = {c, -s}, at[2] = {s, c};
  for (int k = 0; k < 2; ++k) {
    // When the row runs almost parallel to a pair of sides, dividing by the slope would blow up.
    // That pair then limits ly alone, and takes the whole row or none of it.
    spans.flat[k] = std::abs(slope[k]) < 1e-6;
    spans.limit[k] = spans.flat[k] ? G / std::max(std::abs(at[k]), 1e-300) : 0.0;
    spans.along[k] = spans.flat[k] ? 0.0 : -at[k] / slope[k];
    spans.half[k] = spans.flat[k] ? 1e9 : G / std::abs(slope[k]);
  }
  spans.offset = static_cast<double>(flake.rx) + flake.dx;
  return spans;
}

void FlakeRowSpan(const SFlakeRowSpans& spans, float ly, int* from, int* to) {
  double low = -1e9, high = 1e9;
  for (int k = 0; k < 2; ++k) {
    if (spans.flat[k]) {
      if (std::abs(static_cast<double>(ly)) >= spans.limit[k]) low = high;
      continue;
    }
    const double centre = ly * spans.along[k];
    low = std::max(low, centre - spans.half[k]);
    high = std::min(high, centre + spans.half[k]);
  }
  // An empty span is given as to equal to from. A span lying wholly beside the given range can
  // also leave from above to, so a row is empty whenever from >= to.
  if (low >= high) {
    *to = *from;
    return;
  }
  // The cells strictly between the span's ends.
  *from = std::max(*from, static_cast<int>(std::floor(low + spans.offset)) + 1);
  *to = std::min(*to, static_cast<int>(std::ceil(high + spans.offset)));
}

void FlakeRowSpansOfRows(const SGlitterFlake& flake, const SFlakeRowSpans& spans, int y0, int count,
                         int left, int right, int32_t* from, int32_t* to) {
  for (int i = 0; i < count; ++i) {
    // FlakeRowSpan only narrows what it is given, so each row starts from the full range.
    from[i] = left;
    to[i] = right;
    FlakeRowSpan(spans, static_cast<float>(y0 + i) - flake.ry - flake.dy, &from[i], &to[i]);
  }
}

uint32_t LayFlakeColour(CPaintCell* cell, const SFlakeLay& lay, uint32_t a) {
  const uint32_t c = lay.colour;
  // The colour's alpha scaled by (a + 1) / 256: alpha 128 with a 127 gives 64. An a of 255 keeps
  // alpha whole, and a larger one would overflow.
  const PixelARGB laid = (c & 0x00FFFFFFu) | (((c >> 8) * (a + 1)) & 0xFF000000u);
  // Read before the colour is overwritten, as the transparency step below puts it back.
  const uint32_t kept = cell->colour >> 24;
  // An opaque coat and a bare cell both take the colour as it comes,
  // which is most of a flake's cells.
  if (laid >= 0xFF000000u || (kept == 0 && laid > 0x00FFFFFFu)) {
    cell->colour = laid;
    cell->SetShine(255);
    cell->metallic = static_cast<uint8_t>(lay.metallic);
  } else {
    cell->BlendColourGamma(laid, 255, lay.metallic, &g_paintGammaTable);
  }
  if (lay.keepsTransparency) {
    cell->colour = (cell->colour & 0x00FFFFFFu) | (kept << 24);
    // The depth follows the paint that can show: a 255 on a cell of alpha 128 becomes 128, and on
    // a bare cell 0.
    a = ((a + 1) * kept) >> 8;
  }
  cell->SetWet(0);
  return a;
}

void LayFacetRun(const SFlakeLay& lay, CPaintCell* cells, const int32_t* cover,
                 const int32_t* height, const uint8_t* grain, int count) {
  for (int i = 0; i < count; ++i) {
    if (cover[i] == kOutsideFlake) continue;
    CPaintCell* cell = cells + i;
    // The colour goes first because its returned coverage, cut down where transparency is kept,
    // weighs the depth.
    const uint32_t a = LayFlakeColour(cell, lay, static_cast<uint32_t>(cover[i]));
    const uint32_t target = FlakeDepthTarget(height[i] - FlakeGrain(lay, grain[i]));
    cell->depth = static_cast<uint16_t>(Lerp8Full(cell->depth, target, a));
  }
}

void PaintFacetRows(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                    const SFacetRow* rows, int n) {
  for (const SFacetRow& row : std::span(rows, static_cast<size_t>(n))) {
    // These buffers hold one run, so a row's count must not exceed kFlakeRun.
    float u[kFlakeRun], v[kFlakeRun];
    int32_t cover[kFlakeRun], height[kFlakeRun];
    FlakeRunFrame(flake, row.ly, row.x, row.count, u, v);
    FacetRunCover(flake, disc, u, v, row.count, cover, height);
    LayFacetRun(lay, row.cells, cover, height, row.grain, row.count);
  }
}

void PaintFacetTile(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                    const SFacetTile& tile) {
  SFacetRow rows[kFlakeRun];
  // The rows are gathered first and painted afterwards, and may point into this storage, so it has
  // to last until PaintFacetRows returns.
  uint8_t wrapped[kFlakeRun][kFlakeRunRoom];
  int n = 0;
  ForEachFacetTileRow(
      flake, tile, [&](int i) { return wrapped[i]; },
      [&](const SFacetRow& row) { rows[n++] = row; });
  PaintFacetRows(flake, disc, lay, rows, n);
}
