#pragma once
// What the dabs that read their nib's paint eight cells at a time as the
// oil brush does, and lay the cells in lanes of their own (the paint
// roller, the palette knife's blade), share around those lanes.
#include <cstdint>

#include "paint/blend/PaintColourMixer.h"
#include "tools/NibEdges.h"
#include "tools/OilPaintDabLanes.h"

// The piece the eight-cell reads take of the two heads.
inline SOilPiece NibReadPiece(const SNibProfileSample* profile, const SNibEdges& edges,
                              const SPaintSample* older, const SPaintSample* newer, int reversed,
                              const CNibPaintSums& sums) {
  SOilPiece piece{};
  piece.profile = profile;
  piece.edges = edges.edges;
  piece.edgesAlikeFrom = edges.alikeFrom;
  piece.older = older;
  piece.newer = newer;
  piece.reversed = reversed;
  const bool ready = sums.DepthsReady() && sums.Form() == CNibPaintSums::EForm::kAvx2;
  piece.sums = ready ? &sums : nullptr;
  piece.onePaint = ready && HoldOnePaint(sums, newer, older);
  return piece;
}

// The nib's paint at the run's cells from..from + lanes - 1: eight at a
// time where the reads can, the rest by readCell(cell index, &paint), which
// answers the amount. Bit k of the result is set for each lane read eight
// at a time. Only where the processor has AVX2.
template <class ReadCell>
int ReadNibEight(const SOilPiece& piece, const SDabRun& run, int from, int lanes, SOilNib* nib,
                 ReadCell&& readCell) {
  const int all = (1 << lanes) - 1;
  int unread = all;
  ReadOilNibAvx2(piece, run, from, lanes, nib, &unread);
  // Lane by lane over the set bits only: most eights leave none, and a
  // test of every lane costs a branch each.
  for (unsigned left = static_cast<unsigned>(unread & all); left != 0; left &= left - 1) {
    const int k = __builtin_ctz(left);
    CPaintCell paint{};
    nib->amount[k] = readCell(from + k, &paint);
    nib->colour[k] = paint.colour;
    nib->depth[k] = paint.depth;
    nib->shine[k] = static_cast<int32_t>(paint.GetShine());
    nib->metallic[k] = paint.metallic;
  }
  return all & ~unread;
}

// The deposits the lanes left to mix (bit k of mixes), each with its alpha.
inline void MixLeftDeposits(const SDabRun& run, int from, int lanes, const SOilNib& nib,
                            const int32_t strength[kOilLanes], int mixes) {
  // Over the set bits only, in the lanes' order, as the reads above.
  for (unsigned left = static_cast<unsigned>(mixes & ((1 << lanes) - 1)); left != 0;
       left &= left - 1) {
    const int k = __builtin_ctz(left);
    g_paintColourMixer.Deposit(
        *run.cells[from + k],
        (static_cast<uint32_t>(strength[k]) << 24) | (nib.colour[k] & 0xFFFFFFu), nib.shine[k],
        nib.metallic[k]);
  }
}
