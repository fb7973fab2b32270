#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/DabRun.h"
#include "tools/base/NibPaintSums.h"
#include "tools/base/StrokeInputState.h"

// The crayon's dab for eight cells of a run at once: the AVX2 form works
// out what decides each cell, with every float step of the single cell's
// form in its order and without contraction; the paint read and the deposit
// stay cell by cell. It is called only where the processor has AVX2.

inline constexpr int kCrayonLanes = 8;

// What the cells of one piece share, read once from the tool.
struct SCrayonPiece {
  const SNibProfileSample* profile;
  int reversed;
  // The piece's kind: a piece that is not a body piece has its amount
  // shaped into a cap.
  int kind;
  float oldPressure;
  float pressureRise;
  int oldMin, newMin, oldMax, newMax;
  // The softness's part of the edge.
  float softEdge;
};

// Each lane's tip height, squared pressure, edge, share above the edge and
// share of the height scraped down.
struct SCrayonCells {
  float amount[kCrayonLanes];
  float p2[kCrayonLanes];
  float e[kCrayonLanes];
  float f[kCrayonLanes];
  float scrape[kCrayonLanes];
  // Each lane's place along the piece, the newer head's weight in a read of
  // the tip.
  float along[kCrayonLanes];
  // The lanes that read a point of the tip (bit k for lane k), and where:
  // the sample before it times 256 plus the fraction toward the next.
  int points;
  int32_t pointAt[kCrayonLanes];
  // The lanes that may take colour (CCrayonNew::MayLay), bit k for lane k.
  int mayLay;
  // In the other lanes the first and last samples of the span averaged.
  int32_t spanLow[kCrayonLanes];
  int32_t spanHigh[kCrayonLanes];
  // And how it weighs them: before by beforeShare, first..end - 1 whole,
  // last by lastShare.
  int32_t before[kCrayonLanes], first[kCrayonLanes], end[kCrayonLanes], last[kCrayonLanes];
  float beforeShare[kCrayonLanes], lastShare[kCrayonLanes];
};

// The run's cells from..from + lanes - 1 (lanes 1..8) in lanes
// 0..lanes - 1. False, leaving cells as it was, where a value to round lies
// beyond the range the lanes round as a cell does.
bool CrayonCellsAvx2(const SCrayonPiece& piece, const SDabRun& run, int from, int lanes,
                     SCrayonCells* cells);

// The alpha each cell lays (0..255): in the lanes of reads (bit k for lane
// k) by the tip's alpha there, 0 in the others. False, leaving laid as it
// was, where a value to round lies beyond the range the lanes round as a
// cell does, or a lane read has a coverage outside 1..2^23 - 1.
bool CrayonLaidAvx2(const SCrayonCells& cells, const uint32_t alphas[kCrayonLanes],
                    const int* coverage, int reads, float most, int32_t laid[kCrayonLanes]);

// The tip's shine (even) in the lanes of reads (bit k for lane k), each of
// which reads a point of the tip, as ReadNibPaintPoint reads it: both
// heads' value6 around the lane's place blended across the tip, then from
// the newer head toward the older. False, leaving shines as it was, where
// a place along lies beyond the range the lanes round as a cell does.
bool CrayonPointShinesAvx2(const SPaintSample* older, const SPaintSample* newer,
                           const SCrayonCells& cells, int reads, uint32_t shines[kCrayonLanes]);

// Both heads' shines over the tip's samples, the newer's in the low half
// of each word and the older's in the high: each sample's, those of samples
// 0..i - 1 summed, and where the run of samples alike in both that sample i
// ends starts. Made for a tip of one colour and metallic value, whose
// samples then differ in their shines alone: where every shine is within a
// byte (ready), no half carries into the other, and a run of the words is
// a run of samples alike in each head.
struct SCrayonShineSums {
  uint32_t sample[SStrokeInputState::kPaintSamples];
  uint32_t upTo[SStrokeInputState::kPaintSamples + 1];
  int32_t sameFrom[SStrokeInputState::kPaintSamples];
  bool ready = false;
  // Eight samples at a time with AVX2: only where the processor has it.
  void Build(const SPaintSample* older, const SPaintSample* newer);
};

// The tip's shine (even) in the lanes of reads (bit k for lane k), each of
// which averages a span of a tip that holds one colour and one metallic
// value, out of its ready shine sums: as AverageNibShine takes it, the same
// IEEE steps on the same values, or, where the spans lie in one run of one
// shine in both heads, that shine, as the read of one paint takes it. The
// lanes done (bit k), the others left to the single cell: those whose
// weights sum to 0, which the full read takes for a head without paint.
// The shines of other lanes are left as they were.
int CrayonSpanShinesAvx2(const SCrayonShineSums& shineSums, const SPaintSample* older,
                         const SPaintSample* newer, const SCrayonCells& cells, int reads,
                         uint32_t shines[kCrayonLanes]);

// What a group of cells laid with a tip of one colour and metallic value
// reads beside its piece: the tip's colour and metallic byte, both heads,
// their shine sums (null unless ready) and the most alpha laid.
struct SCrayonTip {
  PixelARGB colour;
  uint32_t metallic;
  const SPaintSample* older;
  const SPaintSample* newer;
  const SCrayonShineSums* shineSums;
  float most;
};

// The run's cells from..from + lanes - 1 (lanes 1..8) worked out, read and
// laid with such a tip at once, as CrayonCellsAvx2, the shines' reads and CrayonLaidAvx2 give
// them, and then as the single cell lays them: the lanes that lay part of
// the tip over paint, which the mixer blends, are left as they were for the
// single cell to lay, with cells, shines and laid as those steps give them
// (bit k for lane k, returned). -1, leaving every cell as it was, where one
// of those steps would leave the group to the cell by cell, or a scrape
// rounds beyond the range the lanes round as a cell does.
int CrayonOneColourAvx2(const SCrayonPiece& piece, const SCrayonTip& tip, const SDabRun& run,
                        int from, int lanes, SCrayonCells* cells, uint32_t shines[kCrayonLanes],
                        int32_t laid[kCrayonLanes]);
