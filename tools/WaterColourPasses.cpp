// The watercolour's two per-cell passes over the rows of a segment's box:
// the pickup of wet colour into the brush tile, and the deposit of the
// brush tile's paint through the wetness mask, with its pigment gathered
// into a ring at the wet edge (or, in coverage mode, transit coverage).
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include "framework/base/Easing.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/LayerBase.h"
#include "paint/blend/MaskBlendAmount.h"
#include "paint/blend/PaintCellLerp.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tools/WaterColour.h"
#include "tools/WaterColourDepositColumns.h"
#include "tools/WaterColourDepositLanes.h"
#include "tools/WaterColourMixLanes.h"
#include "tools/WaterColourPickupLanes.h"
#include "tools/base/CellCursor.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/KeptAlpha.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace {

// How far the brush's coverage still reaches at this segment of the
// stroke, 0..65536.
uint32_t CoverageScale(int hardNib, float loading, int segments) {
  if (hardNib) return 65536u;
  const float spent = (1.0f - BiasCurve(loading, 0.8f)) * static_cast<float>(segments) * 1000.0f;
  return 65536u - static_cast<uint32_t>(std::min(65536, RoundCellValue(spent)));
}

// The least mask value whose coverage, (mask * scale) >> 16 as
// WetMaskCoverage scales it, is more than half; above 65535 where none is.
// A scaled nib box's bilinear sample never exceeds the largest of its four.
uint32_t LeastOpeningMask(uint32_t scale) {
  if (scale == 0) return 65536u;
  const uint64_t half = uint64_t{32768} << 16;
  return static_cast<uint32_t>(std::min<uint64_t>(65536u, (half + scale - 1) / scale));
}

// The columns of the row cy whose centres lie inside the nib, by the
// passes' own test.
SCellRun NibRun(const SWetNibBox& g, const tCRect& box, int cy) {
  const float dy = static_cast<float>(cy) - g.y;
  const float half2 = g.half * g.half;
  // No cell of a row whose own offset reaches the nib's edge is inside,
  // and the search would find that only by trying every one.
  if (!(dy * dy < half2)) return {box.right, box.right};
  const float reach = std::sqrt(std::max(0.0f, half2 - dy * dy));
  return InsideRun(box.left, box.right, g.x - reach, g.x + reach, [&](int cx) {
    const float dx = static_cast<float>(cx) - g.x;
    return dx * dx + dy * dy < half2;
  });
}

// The columns of the row at nib place my where the mask can reach the
// spans' least value: one to one the nib cell itself, scaled either of the
// two nib columns and rows its bilinear sample reads.
SCellRun MaskRun(const SWetNibBox& g, const tCRect& box, const CWetNibPlaces& places,
                 const CWetMaskSpans& spans, SNibPlace my) {
  const bool scaled = g.O != g.N;
  int lo = 0, hi = -1;
  spans.RowsSpan(scaled ? FixedIndex(my.fixed) : my.index, scaled, &lo, &hi);
  const int count = box.right - box.left;
  if (lo > hi || count <= 0) return {box.left, box.left};
  if (scaled) --lo;
  return {places.FirstReaching(g, box.left, count, lo),
          places.FirstReaching(g, box.left, count, hi + 1)};
}

// The run cut where it crosses into another tile: visit(from, stop) for
// each piece, so that a piece's cells are one tile row's.
template <class Visit>
void ForEachTileRun(SCellRun run, Visit&& visit) {
  for (int from = run.first; from < run.end;) {
    const int stop = std::min(run.end, (from | (CPaintCellMap::kTileSize - 1)) + 1);
    visit(from, stop);
    from = stop;
  }
}

// visit(i) for each set bit i of the found words, in order.
template <int kWords, class Visit>
void ForEachFound(const uint64_t (&found)[kWords], Visit&& visit) {
  for (int word = 0; word < kWords; ++word) {
    for (uint64_t bits = found[word]; bits != 0; bits &= bits - 1) {
      visit(word * 64 + __builtin_ctzll(bits));
    }
  }
}

// Both runs together: the mask's run kept inside the nib's.
SCellRun Within(SCellRun nib, SCellRun mask) {
  const int first = std::max(nib.first, mask.first);
  return {first, std::max(first, std::min(nib.end, mask.end))};
}

// The mask rows one canvas row reads, for the passes' lanes: its own nib
// row where the nib box maps one to one, else the two rows of the bilinear
// sample CImNav16::SampleBilinear takes, their steps across, and the
// weight between them. Inline: most of it is the same for every row.
[[gnu::always_inline]] inline void DescribeMaskRows(const SWetNibBox& g, const CImNav16& mask,
                                                    const CWetMaskAcross::SRows& across,
                                                    SNibPlace my, SWetCoverRow* row) {
  const bool scaled = g.O != g.N;
  const int iy = scaled ? FixedIndex(my.fixed) : my.index;
  const bool below = iy + 1 < mask.GetHeight();
  row->maskTop = mask.GetRow(iy);
  row->maskBelow = below ? mask.GetRow(iy + 1) : nullptr;
  row->maskSide = mask.GetWidth();
  row->maskWeight = static_cast<int>(FixedWeight(my.fixed));
  row->scaled = scaled;
  if (scaled) {
    row->acrossTop = across.Row(iy);
    row->acrossBelow = below ? across.Row(iy + 1) : nullptr;
  }
}

// The two brush tile rows a scaled nib box's bilinear sample reads under
// one canvas row.
SWetBrushRow BrushRowsOf(const CPaintCellMap::CPaintCellTileNav& brush, SNibPlace my) {
  const int iy = FixedIndex(my.fixed);
  return {brush.GetRow(iy), iy + 1 < brush.GetHeight() ? brush.GetRow(iy + 1) : nullptr,
          brush.GetWidth(), static_cast<int>(FixedWeight(my.fixed))};
}

// The two grain rows under one canvas row, as SampleGrain reads them.
void DescribeGrainRows(const CImNav8& grain, const CGrainPhase& row, SWetCoverRow* cover) {
  const int j0 = row.Index();
  cover->grainTop = grain.GetRow(j0);
  cover->grainBelow = grain.GetRow(j0 == grain.GetHeight() - 1 ? 0 : j0 + 1);
  cover->grainWeight = row.Fraction();
  cover->grainWidth = grain.GetWidth();
}

// The deposit's peak edge strength, ring width and coverage floor.
struct SDepositWeights {
  float A, B, C;
};

SDepositWeights WeightsOf(float d) {
  if (d < 0.5f) {
    const float s = 1.0f - 2.0f * d;
    return {0.5f, 0.35f + 0.15f * s, 0.6f + 0.4f * s};
  }
  const float s = 2.0f - 2.0f * d;
  return {0.5f * s, 0.35f, 0.6f * s};
}

}  // namespace

bool CWaterColour::DepositsGrain(const SStrokeTarget& target) const {
  return NewHd.grainMax != NewHd.grainMin && IsUsableGrain(target.grain);
}

void CWaterColour::MeasurePassTables(const SStrokeTarget& target, const SWetNibBox& g,
                                     const tCRect& box, const CImNav16& mask) {
  const size_t rows = static_cast<size_t>(std::max(0, box.bottom - box.top));
  if (nibRuns.size() < rows) nibRuns.resize(rows);
  for (int cy = box.top; cy < box.bottom; ++cy) {
    nibRuns[static_cast<size_t>(cy - box.top)] = NibRun(g, box, cy);
  }
  const SNibPlace* const columns = nibPlaces.Columns(g, box.left);
  pickupColumns.Measure(g, columns, nullptr, box, 0);
  depositColumns.Measure(g, columns, DepositsGrain(target) ? target.grain : nullptr, box,
                         target.grainStep);
  // Only the lanes read the steps across, and only where the mask has the
  // two columns they step between.
  static const bool avx2 = ProcessorHasAvx2();
  if (avx2 && g.O != g.N && mask.GetWidth() >= 2) {
    maskAcross.Measure(mask.GetRow(0), mask.GetStride(), mask.GetWidth(), mask.GetHeight(),
                       pickupColumns.Lanes(), box.right - box.left);
  }
  // Where the mask is 0 the brush takes nothing up; only a cell the
  // coverage covers more than half paints (w > 0.5 in the deposit), and as
  // the brush runs dry fewer mask values reach that.
  pickupSpans.emplace(mask, 1);
  depositSpans.emplace(mask, LeastOpeningMask(CoverageScale(hardNib, loading, stepCount)));
}

int CWaterColour::PickUpWetPaint(const SStrokeTarget& target, const tCRect& box, float nibSize,
                                 int firstRow, int rowCount) {
  const SWetNibBox g = MeasureWetNibBox(nibSize, NewHd.point.x, NewHd.point.y, INT_MAX, INT_MAX);
  nibPlaces.Measure(g);
  CImNav16 mask(&wetnessMask, &g.nibBox);
  CPaintCellMap::CPaintCellTileNav brush(&brushTile, &g.nibBox);
  if (!mask.IsValid() || !brush.IsValid()) return 5;
  MeasurePassTables(target, g, box, mask);
  PickUpRows(target, box, nibSize, firstRow, rowCount, {&mask, &brush});
  return 0;
}

int CWaterColour::DepositWetPaint(const SStrokeTarget& target, const tCRect& box, float nibSize,
                                  int firstRow, int rowCount) {
  const SWetNibBox g = MeasureWetNibBox(nibSize, NewHd.point.x, NewHd.point.y, INT_MAX, INT_MAX);
  nibPlaces.Measure(g);
  CImNav16 mask(&wetnessMask, &g.nibBox);
  CPaintCellMap::CPaintCellTileNav brush(&brushTile, &g.nibBox);
  if (!mask.IsValid() || !brush.IsValid()) return 5;
  MeasurePassTables(target, g, box, mask);
  DepositRows(target, box, nibSize, firstRow, rowCount, {&mask, &brush});
  return 0;
}

void CWaterColour::PickUpRows(const SStrokeTarget& target, const tCRect& box, float nibSize,
                              int firstRow, int rowCount, const SNibImages& images) {
  const SWetNibBox g = MeasureWetNibBox(nibSize, NewHd.point.x, NewHd.point.y, INT_MAX, INT_MAX);
  const CImNav16& mask = *images.mask;
  CPaintCellMap::CPaintCellTileNav& brush = *images.brush;
  if (!target.paintCells) return;
  // The settings as locals: the cells written below are bytes, which the
  // compiler must otherwise take to overwrite the tool's fields.
  const int hard = hardNib;
  PixelARGB paint = 0;
  GetPaintColour(&paint);
  const int metal = RoundCellValue(GetMetallicValue() * 255.0f);
  const float hold = 1.0f - storedColourHold;
  float pull = hold * 10.0f / 255.0f;
  float rate = ((1.0f - hold) * (1.0f - hold) * 160.0f + 20.0f) / 65535.0f;
  if (hard) {
    const float early = std::min(1.0f, static_cast<float>(stepCount) * (1.0f - loading) / 10.0f);
    pull *= early;
    rate *= early;
  }
  const uint32_t scale = CoverageScale(hard, loading, stepCount);
  const SNibPlace* const columns = nibPlaces.Columns(g, box.left);
  const CDepositColumns& laneColumns = pickupColumns;
  const CWetMaskSpans& spans = *pickupSpans;
  static const bool avx2 = ProcessorHasAvx2();
  SWetPickupRow pickup{};
  pickup.columns = laneColumns.Lanes();
  pickup.places = columns;
  pickup.brushSide = brush.GetWidth();
  pickup.paint = paint;
  pickup.pull = pull;
  pickup.pullWeight = paint_cell_lerp::Weight256(paint_cell_lerp::ClampAmount(pull));
  pickup.rate = rate;
  pickup.metal = metal;
  pickup.realBlending = g_paintColourMixer.GetRealBlending();
  SWetPickups taken;
  const CWetMaskAcross::SRows across = maskAcross.Rows();
  CCellCursor cells(*target.paintCells);
  for (int i = 0; i < rowCount; ++i) {
    const int cy = box.top + firstRow + i;
    const SNibPlace my = nibPlaces.Row(g, cy);
    DescribeMaskRows(g, mask, across, my, &pickup.cover);
    pickup.cover.scale = scale;
    pickup.cover.hard = hard;
    const SCellRun nib = nibRuns[static_cast<size_t>(cy - box.top)];
    const SCellRun run = hard ? nib : Within(nib, MaskRun(g, box, nibPlaces, spans, my));
    CPaintCell* const brushCells = brush.GetRow(my.index);
    pickup.brush = brushCells;
    ForEachTileRun(run, [&](int from, int stop) {
      const CPaintCell* tileCells = cells.Cell(from, cy, 0);
      if (!tileCells) return;
      (avx2 ? PickUpWetCellsAvx2 : PickUpWetCells)(pickup, tileCells, from - box.left, stop - from,
                                                   &taken);
      // The mark holds for the rest of the segment; the next segment's
      // smoothing clears it.
      int k = 0;
      ForEachFound(taken.found, [&](int at) {
        CPaintCell& T = brushCells[columns[from - box.left + at].index];
        T.colour = taken.colour[k];
        T.metallic = static_cast<uint8_t>(taken.metallic[k]);
        T.wetShine = 1;
        ++k;
      });
    });
  }
}

void CWaterColour::DepositRows(const SStrokeTarget& target, const tCRect& box, float nibSize,
                               int firstRow, int rowCount, const SNibImages& images) {
  const SWetNibBox g = MeasureWetNibBox(nibSize, NewHd.point.x, NewHd.point.y, INT_MAX, INT_MAX);
  const CImNav16& mask = *images.mask;
  const CPaintCellMap::CPaintCellTileNav& brush = *images.brush;
  if (!target.paintCells) return;
  // The settings as locals: the cells written below are bytes, which the
  // compiler must otherwise take to overwrite the tool's fields.
  const int hard = hardNib;
  const int coverageOnly = coverageMode;
  const SDepositWeights weights = WeightsOf(dilution);
  const int keepAlpha = target.layer ? target.layer->GetTransparencyLock() : 0;
  const uint32_t paper = canvas ? canvas->GetPaperColour() & 0xFFFFFFu : 0u;
  const int grainLow = NewHd.grainMin;
  const int grainSpan = NewHd.grainMax - NewHd.grainMin;
  const bool grained = DepositsGrain(target);
  const int strength = target.grainStrength;
  const uint32_t scale = CoverageScale(hard, loading, stepCount);
  const float half2 = g.half * g.half;
  // Without a mask and a scratch map every cell is open.
  const bool masked = target.mask && target.scratchCells;
  CCellCursor cells(*target.paintCells);
  CTransitCursor transit(*target.paintCells);
  CDirtyRows dirty;
  CGrainPhase rowPhase(box.top + firstRow, target.grainStep,
                       grained ? target.grain->GetHeight() : 1);
  const SNibPlace* const columns = nibPlaces.Columns(g, box.left);
  const CDepositColumns& laneColumns = depositColumns;
  const CWetMaskSpans& spans = *depositSpans;
  static const bool avx2 = ProcessorHasAvx2();
  // The lanes mix as the plain blending does.
  const bool mixLanes = avx2 && !g_paintColourMixer.GetRealBlending();
  const bool scaled = g.O != g.N;
  const CWetMaskAcross::SRows across = maskAcross.Rows();
  SWetShapes shapes;
  SWetLaid laid;
  // Without a mask the changed cells are mixed together, once they fill
  // the list and at the end: each cell's mix reads only its own.
  SWetMixes mixes;
  const auto mixAll = [&] {
    (mixLanes ? MixWetCellsAvx2 : MixWetCells)(mixes);
    if (keepAlpha) {
      for (int i = 0; i < mixes.count; ++i) KeepCellAlpha(mixes.cells[i], mixes.alphas[i], paper);
    }
    mixes.count = 0;
  };
  for (int i = 0; i < rowCount; ++i, rowPhase.Advance()) {
    const int cy = box.top + firstRow + i;
    const SNibPlace my = nibPlaces.Row(g, cy);
    const SWetBrushRow brushRow = scaled ? BrushRowsOf(brush, my) : SWetBrushRow{};
    SWetCoverRow coverRow{};
    DescribeMaskRows(g, mask, across, my, &coverRow);
    coverRow.scale = scale;
    coverRow.hard = hard;
    if (grained && !hard) {
      DescribeGrainRows(*target.grain, rowPhase, &coverRow);
      coverRow.strength = strength;
      coverRow.grainLow = grainLow;
      coverRow.grainSpan = grainSpan;
    }
    const float dy = static_cast<float>(cy) - g.y;
    const SCellRun nib = nibRuns[static_cast<size_t>(cy - box.top)];
    const SCellRun run = hard ? nib : Within(nib, MaskRun(g, box, nibPlaces, spans, my));
    const CPaintCell* const brushCells = brush.GetRow(my.index);
    // Beside the mask's run nothing is laid, but the nib's cells still get
    // their tiles and, under a mask, their tiles' copies in the scratch map,
    // in the order the cells come.
    const auto touch = [&](int from, int end) {
      for (int cx = from; cx < end;) {
        const CPaintCell* cell = cells.Cell(cx, cy, 1);
        const uint16_t* coverage = coverageOnly ? transit.Cell(cx, cy, 1) : nullptr;
        if (masked && cell && (!coverageOnly || coverage))
          TransitMaskAmount(target, cx, cy, grainLock);
        cx = masked ? cx + 1 : std::min(end, (cx | (CPaintCellMap::kTileSize - 1)) + 1);
      }
    };
    touch(nib.first, run.first);
    bool written = false;
    ForEachTileRun(run, [&](int from, int stop) {
      CPaintCell* tileCells = cells.Cell(from, cy, 1);
      uint16_t* tileCoverage = coverageOnly ? transit.Cell(from, cy, 1) : nullptr;
      if (!tileCells || (coverageOnly && !tileCoverage)) return;
      uint32_t open[kWetPieceCells];
      PixelARGB colours[kWetPieceCells];
      (avx2 ? OpenWetDepositAvx2 : OpenWetDeposit)(coverRow, laneColumns.Lanes(), from - box.left,
                                                   stop - from, open);
      // One to one each cell's colour is its nib cell's, read below.
      if (scaled) {
        (avx2 ? SampleWetBrushAvx2 : SampleWetBrush)(brushRow, laneColumns.Lanes(), open,
                                                     from - box.left, stop - from, colours);
      }
      const SWetShapeRow shapeRow{g.x, dy, g.half, half2, weights.A, weights.B, hard, from};
      (avx2 ? ShapeWetDepositAvx2 : ShapeWetDeposit)(shapeRow, open, stop - from, &shapes);
      if (coverageOnly) {
        for (int cx = from; cx < stop; ++cx) {
          uint16_t* coverage = tileCoverage + (cx - from);
          if (masked && TransitMaskAmount(target, cx, cy, grainLock) == 255) continue;
          // Only the inner, more than half covered part of the mask paints.
          const int at = cx - from;
          if (open[at] == 0) continue;
          // The pigment gathers in a ring just inside the mask's edge.
          const float edge = shapes.edge[at], body = shapes.body[at];
          const float mix = shapes.mix[at], e2 = shapes.e2[at];
          const float v =
              std::max(weights.C, std::min(1.0f, edge * e2 * e2 + body * weights.C * e2));
          const uint32_t goal = static_cast<uint32_t>(RoundCellValue(v * 65535.0f));
          const uint32_t k1 = static_cast<uint32_t>(RoundCellValue((1.0f - mix) * 256.0f));
          const uint32_t k2 = static_cast<uint32_t>(RoundCellValue(mix * 256.0f));
          const uint32_t mid = LerpByWeight(goal, *coverage, k1);
          *coverage = static_cast<uint16_t>(LerpByWeight(*coverage, mid, k2));
          dirty.Widen(cx);
          written = true;
        }
        return;
      }
      // The cells laid, worked out before any changes: each cell changes
      // only its own.
      const SWetLayPiece piece{open,
                               &shapes,
                               scaled ? colours : nullptr,
                               brushCells,
                               columns + (from - box.left),
                               tileCells,
                               brush.GetWidth()};
      (avx2 ? LayWetDepositAvx2 : LayWetDeposit)(piece, stop - from, &laid);
      if (!masked) {
        ForEachFound(laid.changed, [&](int at) {
          if (mixes.count == SWetMixes::kCapacity) mixAll();
          CPaintCell* cell = tileCells + at;
          const int i = mixes.count++;
          mixes.cells[i] = cell;
          mixes.laid[i] = laid.laid[at];
          mixes.mix[i] = shapes.mix[at];
          mixes.alphas[i] = static_cast<uint8_t>(cell->colour >> 24);
          dirty.Widen(from + at);
          written = true;
        });
        return;
      }
      // Under a mask every cell is asked for its amount, in order, so that
      // its tile is copied into the scratch map.
      for (int cx = from; cx < stop; ++cx) {
        if (TransitMaskAmount(target, cx, cy, grainLock) == 255) continue;
        const int at = cx - from;
        if (!(laid.changed[at / 64] >> (at % 64) & 1u)) continue;
        CPaintCell* cell = tileCells + at;
        const uint32_t before = cell->colour >> 24;
        g_paintColourMixer.LerpCells(*cell, laid.laid[at], shapes.mix[at] * shapes.mix[at]);
        cell->SetWet(1);
        if (keepAlpha) KeepCellAlpha(cell, before, paper);
        dirty.Widen(cx);
        written = true;
      }
    });
    touch(run.end, nib.end);
    if (written) {
      std::lock_guard<std::mutex> guard(grainLock);
      dirty.EndRow(canvas, cy);
    }
  }
  mixAll();
  std::lock_guard<std::mutex> guard(grainLock);
  dirty.Finish(canvas);
}

void CWaterColour::NoteScratchCopies(const SStrokeTarget& target, const SWetNibBox& g,
                                     std::vector<SScratchCopy>* copies) {
  const CImNav16* mask = FillMaskOf(target);
  CPaintCellMap* map = target.paintCells;
  if (!mask || !map) return;
  const float half2 = g.half * g.half;
  for (int cy = g.box.top; cy < g.box.bottom && cy < mask->GetHeight(); ++cy) {
    const float dy = static_cast<float>(cy) - g.y;
    for (int cx = g.box.left; cx < g.box.right && cx < mask->GetWidth(); ++cx) {
      const float dx = static_cast<float>(cx) - g.x;
      if (!(dx * dx + dy * dy < half2)) continue;
      const uint32_t q = MaskBlendAmount(mask->GetRow(cy)[cx]);
      if (q == 0 || q == 255) continue;
      const int index = map->GetTileIndex(cx, cy);
      if (target.scratchCells->GetTileUnlocked(index, 1)) continue;
      if (std::any_of(copies->begin(), copies->end(),
                      [index](const SScratchCopy& c) { return c.index == index; })) {
        continue;
      }
      CPaintCellMap::CPaintCellTile* tile = map->GetTile(index, 0);
      if (!tile || !tile->GetCells()) continue;
      copies->push_back({index, ((cy & 127) << CPaintCellMap::kTileShift) | (cx & 127)});
    }
  }
}
