#pragma once
#include <cstddef>
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/GlitterFlakes.h"

// The numbers of a run of a flake's cells that depend on the flake alone,
// not on the paint under it, and the laying of a flat flake's run. The plain forms are the reference; the AVX2
// forms give the same values eight cells at a time and are called only
// where the processor has it.

// The cells a run holds at most, and the room of its arrays: the AVX2
// forms read and write whole groups of eight, up to count rounded up to
// eight.
constexpr int kFlakeRun = 64;
constexpr int kFlakeRunRoom = kFlakeRun + 8;

// A cell of a run that takes nothing from the flake.
constexpr int32_t kOutsideFlake = -1;

// u[i], v[i]: cell (x0 + i, row) of the work box in the flake's own frame,
// for i < count, where ly is the row's offset from the flake's centre.
void FlakeRunFrame(const SGlitterFlake& flake, float ly, int x0, int count, float* u, float* v);
void FlakeRunFrameAvx2(const SGlitterFlake& flake, float ly, int x0, int count, float* u,
                       float* v);

// The flat square (disc 0) or disc (disc 1) at those cells: cover[i] the
// coverage byte, kOutsideFlake where the cell takes nothing, and height[i]
// the facet's height there.
void FacetRunCover(const SGlitterFlake& flake, int disc, const float* u, const float* v, int count,
                   int32_t* cover, int32_t* height);
void FacetRunCoverAvx2(const SGlitterFlake& flake, int disc, const float* u, const float* v,
                       int count, int32_t* cover, int32_t* height);

// The dome at those cells: cover[i] its coverage, negative outside it, and
// rise[i] its height over its base.
void DomeRunCover(const SGlitterFlake& flake, const float* u, const float* v, int count,
                  float* cover, int32_t* rise);
void DomeRunCoverAvx2(const SGlitterFlake& flake, const float* u, const float* v, int count,
                      float* cover, int32_t* rise);

// The cells of a row whose frame may lie within the flake's square,
// |u| < F and |v| < F: the span of lx within both slabs, the square widened
// a little for the frame's rounding. Every cell left out takes nothing.
struct SFlakeRowSpans {
  // Per slab the span's centre per unit of ly and its half width; a slab
  // along the rows holds all of a row or none of it.
  double along[2], half[2];
  bool flat[2];
  double limit[2], offset;
};
SFlakeRowSpans FlakeRowSpans(const SGlitterFlake& flake);
// Narrows [*from, *to) to the cells of the row at offset ly from the
// flake's centre strictly between its span's ends; to = from where the
// span is empty.
void FlakeRowSpan(const SFlakeRowSpans& spans, float ly, int* from, int* to);
// [from[i], to[i]) for the rows y0 + i of the work box, i < count, each
// [left, right) narrowed to its span. The AVX2 form writes whole groups of
// eight, up to count rounded up to eight.
void FlakeRowSpansOfRows(const SGlitterFlake& flake, const SFlakeRowSpans& spans, int y0, int count,
                         int left, int right, int32_t* from, int32_t* to);
void FlakeRowSpansOfRowsAvx2(const SGlitterFlake& flake, const SFlakeRowSpans& spans, int y0,
                             int count, int left, int right, int32_t* from, int32_t* to);

// What every cell of a flake takes besides its coverage and height.
struct SFlakeLay {
  uint32_t colour = 0;
  uint32_t metallic = 0;
  int grainStrength = 0;
  int keepsTransparency = 0;
  // The disc and the domes lower by the grain's inverse under a negative
  // strength, the square by the grain itself.
  int invertsGrain = 0;
  // The colour's gamma values, where known.
  const SCoatGamma* gamma = nullptr;
};

// A depth target: depths are 16-bit, and a target past the top would wrap
// to a low value and dig a hole.
inline uint32_t FlakeDepthTarget(int value) {
  return static_cast<uint32_t>(value < 0 ? 0 : value > 65535 ? 65535 : value);
}

// The grain byte g's share of the depth.
inline int FlakeGrain(const SFlakeLay& lay, int g) {
  const int s = lay.grainStrength;
  return ((lay.invertsGrain && s < 0 ? 255 - g : g) * s) >> 8;
}

// The colour by the coverage byte a, the shine and metallic, the wet flag
// cleared, the alpha kept where it is to be: the weight the depth then
// moves by.
uint32_t LayFlakeColour(CPaintCell* cell, const SFlakeLay& lay, uint32_t a);

// The flat square's or disc's cells i < count whose cover[i] is not
// kOutsideFlake take the colour and move their depth toward height[i]
// lowered by the grain byte grain[i].
void LayFacetRun(const SFlakeLay& lay, CPaintCell* cells, const int32_t* cover,
                 const int32_t* height, const uint8_t* grain, int count);

// A run of an unmasked flat square's or disc's row, framed, covered and
// laid in one: cells (x + i, row) of the work box for i < count, ly the
// row's offset from the flake's centre, grain[i] the grain byte under each.
struct SFacetRow {
  CPaintCell* cells;
  int x, count;
  float ly;
  // The lanes read it in whole groups of eight.
  const uint8_t* grain;
};
// The runs of a flake, in order; no two hold the same cell.
void PaintFacetRows(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                    const SFacetRow* rows, int n);
// Likewise, without the frame and coverage ever leaving the lanes, the
// lanes' constants set up once for all the runs, and the runs' cells
// gathered eight at a time across the runs, reading and writing only the
// runs' own cells.
void PaintFacetRowsAvx2(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                        const SFacetRow* rows, int n);

// Without a grain every cell's byte is 0.
inline constexpr uint8_t kNoFlakeGrain[kFlakeRunRoom] = {};

// The grain bytes under count cells from column gx of a grain row gw wide,
// readable in whole groups of eight: in the row itself where it holds
// them, else copied on across the row's end into wrapped, which has
// kFlakeRunRoom bytes.
inline const uint8_t* FlakeRunGrain(const uint8_t* row, int gx, int gw, int count,
                                    uint8_t* wrapped) {
  if (gx + ((count + 7) & ~7) <= gw) return row + gx;
  for (int i = 0; i < count; ++i) {
    wrapped[i] = row[gx];
    if (++gx == gw) gx = 0;
  }
  return wrapped;
}

// An unmasked flat flake whose rectangle lies within one tile of the map:
// the rows top + i of the work box, i < count, each the cells
// [from[i], to[i]) of its row, the cell at column x of row i being
// corner[(i << tileShift) + x - left].
struct SFacetTile {
  CPaintCell* corner;
  int left, top, count;
  const int32_t* from;
  const int32_t* to;
  int tileShift;
  // The grain image's pixels, null for none, a row rowBytes long; gx and
  // gy its column and row under the corner, gw and gh its size.
  const uint8_t* grain = nullptr;
  ptrdiff_t rowBytes = 0;
  int gx = 0, gy = 0, gw = 1, gh = 1;
};

// The tile's rows that hold cells, in order, each handed to visit as a
// run, its grain bytes in the grain row or, across the row's end, copied
// into wrapped(i) for row i.
template <typename Wrapped, typename Visit>
void ForEachFacetTileRow(const SGlitterFlake& flake, const SFacetTile& tile, Wrapped wrapped,
                         Visit visit) {
  int gy = tile.gy;
  for (int i = 0; i < tile.count; ++i, gy = gy + 1 == tile.gh ? 0 : gy + 1) {
    const int from = tile.from[i], to = tile.to[i];
    if (from >= to) continue;
    SFacetRow row{tile.corner + (static_cast<ptrdiff_t>(i) << tile.tileShift) + (from - tile.left),
                  from, to - from, static_cast<float>(tile.top + i) - flake.ry - flake.dy,
                  kNoFlakeGrain};
    if (tile.grain) {
      int gx = tile.gx + (from - tile.left);
      while (gx >= tile.gw) gx -= tile.gw;
      row.grain =
          FlakeRunGrain(tile.grain + gy * tile.rowBytes, gx, tile.gw, row.count, wrapped(i));
    }
    visit(row);
  }
}

// The runs of a flake within one tile, as PaintFacetRows lays them.
void PaintFacetTile(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                    const SFacetTile& tile);
// Likewise, each row's cells gathered straight into the lanes.
void PaintFacetTileAvx2(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                        const SFacetTile& tile);
