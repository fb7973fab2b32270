#pragma once
#include <cstdint>

#include "tools/base/DabRun.h"
#include "tools/base/NibPaintSums.h"
#include "tools/base/StrokeInputState.h"

// The oil brush's dab for eight cells of a run at once, in the body of a
// stroke and in its caps (a click's dab reads its paint cell by cell, at
// its jittered places). The AVX2 forms take every
// float step of COilPaintNew::ComputeDab in its order, without contraction,
// and every integer step with the same widths, so that each lane gives the
// single call's cell; they are called only where the processor has AVX2.

inline constexpr int kOilLanes = 8;
// The depth laid (of the nib's, by the thinners) above which a cell turns
// wet.
inline constexpr int kOilWetDepth = 10;
// The profile's first channels held for the lanes: the profile's samples
// and 32 more, so that 32 read from any of them stay within.
inline constexpr int kOilEdgeSamples = SStrokeInputState::kPaintSamples + 32;

// What the cells of one piece share, read once from the tool.
struct SOilPiece {
  const SNibProfileSample* profile;
  // The profile's first channels on their own (kOilEdgeSamples of them,
  // zeros past the profile's).
  const float* edges;
  // For each sample, the first of the run of equal first channels that it
  // ends.
  const uint8_t* edgesAlikeFrom;
  const SPaintSample* older;
  const SPaintSample* newer;
  int reversed;
  int dry;
  // Of the nib's depth laid, by the thinners.
  float depthShare;
  // Thinners above 0.5 and the paint not dry: cells left without depth
  // take the nib's alpha.
  int soaks;
  float thinnersOverHalf;
  // The most depth laid (of the nib's, by the thinners) that leaves a cell
  // given no paint as it was: none where it would soak, any where the
  // paint is dry, else up to the depth that wets the cell.
  int quietDepth;
  int oldMin, newMin, oldMax, newMax;
  // Both heads' sums for the averaging read, at least their depths'; null
  // unless they are ready for the AVX2 sampler.
  const CNibPaintSums* sums;
  // Both heads alike throughout in the sums, holding one paint but for the
  // depth, with paint in it.
  int onePaint;
};

// SOilPiece::onePaint for the sums of two heads: each head one run of like
// samples, and the two of one paint with paint in it, as a nib that picks
// nothing up carries it.
inline bool HoldOnePaint(const CNibPaintSums& sums, const SPaintSample* newer,
                         const SPaintSample* older) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  return sums.SameFrom(true, kLast) == 0 && sums.SameFrom(false, kLast) == 0 &&
         (newer[0].colour >> 24) != 0 && newer[0].colour == older[0].colour &&
         newer[0].value6 == older[0].value6 && newer[0].value7 == older[0].value7;
}

// The nib's paint at each of the eight cells.
struct alignas(32) SOilNib {
  uint32_t colour[kOilLanes];
  int32_t depth[kOilLanes];
  int32_t shine[kOilLanes];
  int32_t metallic[kOilLanes];
  float amount[kOilLanes];
};

// A cap that is not a click's dab, whose cells' amounts are shaped as
// COilPaintNew::ShapeCap shapes them: what its noise is taken at (the
// seed's first word, the travel and the streak frequency) and whether it
// opens (a stroke's start, the leg after a jump) or ends.
struct SOilCap {
  uint32_t seed;
  uint32_t offset;
  float frequency;
  int opening;
};

// Every form takes the run's cells from..from + lanes - 1 (lanes 1..8, from
// a multiple of 8), in lanes 0..lanes - 1.

// The dab of the run's cells eight at a time from `from` on, each eight
// read and painted in one pass as PaintOilCellsAvx2 with the nib's paint
// read there: where every cell reads a point between two samples (a nib
// wider than its samples), or where every cell averages the samples it
// covers (a nib narrower than its samples) and the piece has its sums. In
// a cap (non-null; the body: null) the amounts read are shaped as the
// cap's. Returns the first eight that leaves the caller something (run.count:
// none), and for it:
// - deposits left to mix: painted, the nib's colour, shine and metallic in
//   nib, their lanes in mixes;
// - lanes left unread, whose heads do not both hold paint over their span,
//   or every lane where the eight is read neither way: bit k of unread set
//   for each, the cells left for PaintOilCellsAvx2, nib holding the other
//   lanes' paint (0 in those lanes).
int PaintOilRunAvx2(const SOilPiece& piece, const SOilCap* cap, const SDabRun& run, int from,
                    SOilNib* nib, int32_t strength[kOilLanes], int* mixes, int* unread);

// The nib's paint at the run's cells from..from + lanes - 1, read as
// PaintOilRunAvx2 reads it, nothing painted: false where the eight is read
// neither way; else bit k of unread set for each lane left to read cell by
// cell (0 in its lanes of nib).
bool ReadOilNibAvx2(const SOilPiece& piece, const SDabRun& run, int from, int lanes,
                    SOilNib* nib, int* unread);
// CapFade of eight places along an opening cap or an end, its
// exponentials the library's floats: what a cap's cells are faded by.
void CapFadesAvx2(int opening, const float along[kOilLanes], float fade[kOilLanes]);
// The dab of the cells: depth, wet flag, the soaking alpha and the
// deposits that replace a cell are written to them; strength receives the
// alpha of each deposit still to mix into its cell (0: none), and the
// result has bit k set for each lane k with one.
int PaintOilCellsAvx2(const SOilPiece& piece, const SOilNib& nib, const SDabRun& run, int from,
                      int lanes, int32_t strength[kOilLanes]);
