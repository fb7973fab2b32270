#pragma once
#include <algorithm>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "tools/SmudgeCellRules.h"
#include "tools/base/CellRounding.h"

// The geometry of the scatter pass: the sizes of a segment, where one fleck
// lifts its paint and where it lays it, and the weight it lays at a cell.
namespace smudge {

inline constexpr int kFleckStampSide = 50;
// The stamp's centre and half width in its own positions.
inline constexpr float kFleckStampMiddle = (kFleckStampSide - 1) / 2.0f;
// A fleck box this wide or wider is moved in row bands, one fleck at a
// time, instead of whole inside a job beside other flecks.
inline constexpr int kLargeFleckSide = 40;

// What one scatter segment works with.
struct SScatterSizes {
  tCPointF at;     // the nib's centre
  float radius;    // the nib's
  float fleck;     // the fleck's radius, at least 2
  int side;        // the side of a fleck's box and tile
  int count;       // the flecks of the segment
  float strength;  // the mean pressure squared, over 2^21 / 10
  float edge;      // the width of the nib edge's fade
  float travel;
};

// nib the nib size; the settings as the pass reads them (0..1).
SScatterSizes ScatterSizesOf(tCPointF at, float nib, float pressure, float fleckSize,
                             float fleckCount, float edge, float travel);

// The nib's box, a cell beyond its disc all round.
tCRect ScatterBoxOf(const SScatterSizes& sizes);

// The five draws of a fleck, each 0..1, in the order they are drawn.
struct SFleckDraws {
  float sourceDistance, sourceAngle, targetDistance, targetAngle, turn;
};

// One fleck: it lifts the paint of its source box and lays it, through
// the stamp turned by its angle, in its destination box of the same size
// (right and bottom exclusive). Position (i, j) of one box matches (i, j)
// of the other.
struct SFleck {
  tCRect source;
  tCRect destination;
  tCPointF from, to;   // the boxes' centres before rounding
  float sine, cosine;  // of the stamp's turn
  bool moves;          // false for a fleck that is skipped
};

// The fleck the draws place on a canvas of width x height. It is skipped
// when it would move under 2 cells both ways, when either box misses the
// canvas, or when the boxes clipped alike to the canvas are empty.
SFleck PlaceFleck(const SScatterSizes& sizes, const SFleckDraws& draws, int width, int height);

// The box positions [first, end) of destination row y that may lie in the
// fleck's disc; the walk still tests each of them.
SChord FleckChord(const SScatterSizes& sizes, const SFleck& fleck, int y);

// FleckChord of every row of the destination box, top to bottom, into
// chords[0 .. rows - 1]: taken apart from the walk, the rows' square roots
// overlap instead of each row waiting on its own.
void FleckChords(const SScatterSizes& sizes, const SFleck& fleck, SChord* chords);

// What a walk over one fleck's box keeps by row, made once a segment for
// boxes of up to side rows and columns.
struct SFleckRows {
  explicit SFleckRows(int side);
  std::vector<float> amounts;    // one row's weights, with the lanes' spare
  std::vector<SChord> chords;    // each row's, from the top
  std::vector<int> first, last;  // each row's changed columns
  // The lanes' values that all rows share, by box column: five runs of
  // columnStride, with room for an eight from the last column.
  int columnStride;
  std::vector<float> columns;
};

// Whether destination cell (x, y) lies in both the fleck's disc and the
// nib's: only there does a fleck lift paint. Inline, as FleckAmount: both
// are asked for every cell a fleck covers.
inline bool InFleck(const SScatterSizes& sizes, const SFleck& fleck, int x, int y) {
  const float u = (static_cast<float>(x) - fleck.to.x) / sizes.fleck;
  const float w = (static_cast<float>(y) - fleck.to.y) / sizes.fleck;
  if (!(u * u + w * w < 1.0f)) return false;
  const float nx = (static_cast<float>(x) - sizes.at.x) / sizes.radius;
  const float ny = (static_cast<float>(y) - sizes.at.y) / sizes.radius;
  return nx * nx + ny * ny < 1.0f;
}

// CImNav16::SampleBilinear of the stamp at the 16.16 position (x, y), made
// inline: it is asked for at every cell a fleck covers. Neighbours beyond
// the stamp count as 0; a position past it samples 0.
inline int StampSample(const CImNav16& stamp, int x, int y) {
  const int ix = FixedIndex(x), iy = FixedIndex(y);
  const int width = stamp.GetWidth(), height = stamp.GetHeight();
  if (x < -65536 || y < -65536 || ix >= width || iy >= height) return 0;
  const auto at = [&](int cx, int cy) -> uint32_t {
    return cx >= 0 && cx < width && cy >= 0 && cy < height ? stamp.GetRow(cy)[cx] : 0u;
  };
  return static_cast<int>(BilinearByWeights(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1),
                                            at(ix + 1, iy + 1), FixedWeight(x), FixedWeight(y)));
}

// The share of the fleck's paint laid at destination cell (x, y), 0 where
// it lays none: outside the fleck's disc or the nib's, or where the turned
// stamp holds nothing.
inline float FleckAmount(const SScatterSizes& sizes, const SFleck& fleck, const CImNav16& stamp,
                         int x, int y) {
  const float u = (static_cast<float>(x) - fleck.to.x) / sizes.fleck;
  const float w = (static_cast<float>(y) - fleck.to.y) / sizes.fleck;
  if (!(u * u + w * w < 1.0f)) return 0.0f;
  const float nx = (static_cast<float>(x) - sizes.at.x) / sizes.radius;
  const float ny = (static_cast<float>(y) - sizes.at.y) / sizes.radius;
  const float d2 = nx * nx + ny * ny;
  if (!(d2 < 1.0f)) return 0.0f;
  const float sx = kFleckStampMiddle + kFleckStampMiddle * (u * fleck.cosine - w * fleck.sine);
  const float sy = kFleckStampMiddle + kFleckStampMiddle * (w * fleck.cosine + u * fleck.sine);
  const int k = StampSample(stamp, RoundCellValue(sx * 65536.0f), RoundCellValue(sy * 65536.0f));
  if (k == 0) return 0.0f;
  // Within the nib's edge band the weight fades toward the rim.
  const float o = d2 <= 1.0f - sizes.edge ? 0.0f : (d2 - (1.0f - sizes.edge)) / sizes.edge;
  return std::min(1.0f, NibFalloff(o) * static_cast<float>(k) * sizes.strength);
}

// The stamp's weight at column i, row j of its 50 x 50 for the fleck count
// and shape v and the softness h: a circle at v 0, a triangle at 0.5, a
// three-bladed star at 1, fading over the outer share h.
int FleckStampValue(int i, int j, float v, float h);

}  // namespace smudge
