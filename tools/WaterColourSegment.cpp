// One watercolour segment: the box around the stroke point, the smoothing
// of the brush tile, the wetness mask grown into wet paint, the undo save,
// the grain range and the two per-cell passes in bands.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tools/BrushTileSmoothing.h"
#include "tools/WaterColour.h"
#include "tools/base/CellCursor.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/TransitCells.h"

namespace {

constexpr int kNoGrainYet = 999999999;
constexpr uint16_t kFull = 65535;

// Whether the cell is wet for the mask's growth: its wet flag, or in
// coverage mode any transit coverage. Tiles are only looked up.
class CWetProbe {
 public:
  CWetProbe(CPaintCellMap* map, int coverage) : m_map(coverage ? nullptr : map) {
    if (map && coverage) m_transit.emplace(*map);
    if (map && !coverage) m_cells.emplace(*map);
  }

  // The paint cells' map, where the wet flag decides; null in coverage mode.
  CPaintCellMap* PaintCells() const { return m_map; }

  bool IsWet(int x, int y) {
    if (m_transit) {
      const uint16_t* value = m_transit->Cell(x, y, 0);
      return value && *value != 0;
    }
    const CPaintCell* cell = m_cells ? m_cells->Cell(x, y, 0) : nullptr;
    return cell && cell->GetWet() != 0;
  }

 private:
  CPaintCellMap* m_map;
  std::optional<CTransitCursor> m_transit;
  std::optional<CCellCursor> m_cells;
};

// The wet test along one canvas row (kRow) or column, in pieces that lie in
// one tile each: the tile is looked up once per piece, and its cells are
// read through a pointer along the line. Transit coverage goes through the
// probe cell by cell.
template <bool kRow>
class CWetLine {
 public:
  CWetLine(CWetProbe& probe, int line) : m_probe(probe), m_map(probe.PaintCells()), m_line(line) {}

  // visit(from, stop, isWet) for the pieces of the positions first .. end - 1
  // along the line, in order; isWet(run) tests a position of its piece.
  template <class Visit>
  void ForEachPiece(int first, int end, Visit&& visit) {
    if (!m_map) {
      visit(first, end,
            [this](int run) { return m_probe.IsWet(kRow ? run : m_line, kRow ? m_line : run); });
      return;
    }
    constexpr int kInTile = CPaintCellMap::kTileSize - 1;
    for (int from = first; from < end;) {
      const int stop = std::min(end, (from | kInTile) + 1);
      CPaintCellMap::CPaintCellTile* tile =
          m_map->GetTile(m_map->GetTileIndex(kRow ? from : m_line, kRow ? m_line : from), 1);
      const int across = m_line & kInTile;
      if (tile && tile->GetCells()) {
        const CPaintCell* cells =
            tile->GetCells() + (kRow ? across << CPaintCellMap::kTileShift : across);
        visit(from, stop, [cells](int run) {
          const int along = run & kInTile;
          return cells[kRow ? along : along << CPaintCellMap::kTileShift].GetWet() != 0;
        });
      } else {
        visit(from, stop, [](int) { return false; });
      }
      from = stop;
    }
  }

 private:
  CWetProbe& m_probe;
  CPaintCellMap* m_map;
  int m_line;
};

// The cells of one side inside the nib, offsets in.first .. in.end - 1 of
// the box, along a row (kRow) or a column: the mask line's values and the
// inner line's are step apart along the side. active as the side's cells
// outside the nib left it; the side's answer.
template <bool kRow>
int GrowCells(const CMaskPositions& maskPositions, SCellRun in, int runBase, int runNibFirst,
              int nibSide, uint16_t* onLine, const uint16_t* onInner, ptrdiff_t stride,
              CWetLine<kRow> wetLine, int active) {
  const ptrdiff_t step = kRow ? 1 : stride;
  wetLine.ForEachPiece(runBase + in.first, runBase + in.end, [&](int from, int stop, auto&& isWet) {
    for (int run = from; run < stop; ++run) {
      const int runMask = maskPositions[run - runBase];
      uint16_t& value = onLine[runMask * step];
      if (value != 0) {
        active = 1;
        continue;
      }
      if (!isWet(run)) continue;
      active = 1;
      const int position = runMask - runNibFirst;
      const uint16_t* neighbours = onInner + runMask * step;
      int joined = *neighbours != 0;
      if (position > 0) joined += neighbours[-step] != 0;
      if (position < nibSide - 1) joined += neighbours[step] != 0;
      if (joined >= 2) value = kFull;
    }
  });
  return active;
}

// One side of a growth ring: the fixed offset of its line, the running
// offsets from lo to hi, and whether it is a row or a column.
struct SRingSide {
  int fixed;
  int lo, hi;
  int row;
  int inward;  // the step of the inner line toward the centre
};

// Grows the mask along one side: 1 when a cell kept the side active, 0
// when none did, -1 when the side's line lies outside either box (its flag
// then stays as it is).
int GrowSide(const SWetNibBox& g, const CMaskPositions& maskPositions, CImNav16& mask,
             CWetProbe& wet, const SRingSide& side) {
  const int boxLeft = g.V - g.l, boxTop = g.U - g.l;
  const tCRect& nb = g.nibBox;
  const int lineCanvas = side.row ? boxTop + side.fixed : boxLeft + side.fixed;
  const int lineMask = maskPositions[side.fixed];
  const int inner = lineMask + side.inward;
  const int lineFirst = side.row ? g.box.top : g.box.left;
  const int lineEnd = side.row ? g.box.bottom : g.box.right;
  const int nibFirst = side.row ? nb.top : nb.left;
  const int nibEnd = side.row ? nb.bottom : nb.right;
  if (lineCanvas < lineFirst || lineCanvas >= lineEnd) return -1;
  if (lineMask < nibFirst || lineMask >= nibEnd || inner < nibFirst || inner >= nibEnd) return -1;
  const int runFirst = side.row ? g.box.left : g.box.top;
  const int runEnd = side.row ? g.box.right : g.box.bottom;
  const int runNibFirst = side.row ? nb.left : nb.top;
  const int runNibEnd = side.row ? nb.right : nb.bottom;
  if (side.row && boxLeft + side.lo >= runEnd) return -1;
  const int nibSide = g.NibSide();
  const int runBase = side.row ? boxLeft : boxTop;
  // The offsets walked: those left of (or above) either box are passed
  // over, the walk stops at the first beyond the right (or bottom) edge of
  // either; both positions grow with the offset.
  const int low = std::clamp(runFirst - runBase, side.lo, side.hi + 1);
  const int first = maskPositions.FirstReaching(low, side.hi + 1, runNibFirst);
  const int high = std::clamp(runEnd - runBase, first, side.hi + 1);
  const int end = maskPositions.FirstReaching(first, high, runNibEnd);
  if (first >= end) return 0;
  const float px = g.x - static_cast<float>(g.V), py = g.y - static_cast<float>(g.U);
  const float half2 = g.half * g.half;
  // The offset along the line from the box corner, and across it.
  const float along = side.row ? px : py;
  const float across = static_cast<float>(side.fixed - g.l) - (side.row ? py : px);
  const auto inside = [&](int c) {
    const float running = static_cast<float>(c - g.l) - along;
    const float ox = side.row ? running : across, oy = side.row ? across : running;
    return ox * ox + oy * oy < half2;
  };
  const float reach = std::sqrt(std::max(0.0f, half2 - across * across));
  const float centre = static_cast<float>(g.l) + along;
  const SCellRun in = InsideRun(first, end, centre - reach, centre + reach, inside);
  // Along a row a cell outside the nib keeps the side active.
  int active = side.row && (in.first > first || in.end < end);
  // Mask values by running position in image coordinates, on the side's
  // line and on its inner line.
  uint16_t* origin = mask.GetRow(0);
  const ptrdiff_t stride = mask.GetStride();
  const auto lineAt = [&](int line) {
    return side.row ? origin + (line - nb.top) * stride - nb.left
                    : origin + (line - nb.left) - nb.top * stride;
  };
  uint16_t* const onLine = lineAt(lineMask);
  const uint16_t* const onInner = lineAt(inner);
  if (side.row) {
    return GrowCells<true>(maskPositions, in, runBase, runNibFirst, nibSide, onLine, onInner,
                           stride, CWetLine<true>(wet, lineCanvas), active);
  }
  return GrowCells<false>(maskPositions, in, runBase, runNibFirst, nibSide, onLine, onInner, stride,
                          CWetLine<false>(wet, lineCanvas), active);
}

}  // namespace

int CWaterColour::BlurBrushTile(const SWetNibBox& g) {
  CPaintCellMap::CPaintCellTileNav nav(&brushTile, &g.nibBox);
  if (!nav.IsValid()) return 5;
  const int side = nav.GetWidth(), rows = nav.GetHeight();
  if (side > SWetNibBox::kImageSide || rows > SWetNibBox::kImageSide) return 6;
  static const bool avx2 = ProcessorHasAvx2();
  (avx2 ? SmoothBrushCellsAvx2 : SmoothBrushCells)(nav.GetRow(0), nav.GetStride(), side, rows);
  return 0;
}

void CWaterColour::BuildWetnessMask(const SStrokeTarget& target, const SWetNibBox& g,
                                    CImNav16& mask, float meanPressure) {
  const tCRect& nb = g.nibBox;
  const float r = std::min(g.nibSize / 4.0f, 20.0f);
  const float px = g.x - static_cast<float>(g.V), py = g.y - static_cast<float>(g.U);
  // Each row of the disc is one run of full cells.
  for (int my = nb.top; my < nb.bottom; ++my) {
    uint16_t* row = mask.GetRow(my - nb.top);
    const float dy = static_cast<float>(my - SWetNibBox::kCentre) - py;
    std::fill(row, row + (nb.right - nb.left), uint16_t{0});
    // A row whose own offset already reaches r has no cell inside: adding
    // dx * dx never makes the sum smaller.
    if (!(dy * dy < r * r)) continue;
    const float reach = std::sqrt(std::max(0.0f, r * r - dy * dy));
    const float centre = static_cast<float>(SWetNibBox::kCentre) + px;
    const SCellRun disc = InsideRun(nb.left, nb.right, centre - reach, centre + reach, [&](int mx) {
      const float dx = static_cast<float>(mx - SWetNibBox::kCentre) - px;
      return dx * dx + dy * dy < r * r;
    });
    std::fill(row + (disc.first - nb.left), row + (disc.end - nb.left), kFull);
  }

  // The mask joins wet cells ring by ring, each where two of its three
  // neighbours toward the centre have joined.
  CWetProbe wet(target.paintCells, coverageMode);
  const CMaskPositions maskPositions(g);
  int flags[4] = {1, 1, 1, 1};
  for (int t = static_cast<int>(g.half / (2.0f * std::sqrt(2.0f))) - 1; t < g.l; ++t) {
    const int reach = std::max(t, 0);
    const int lo = g.l - reach, hi = g.l + reach;
    const SRingSide sides[4] = {
        {lo, lo, hi, 1, 1}, {hi, lo, hi, 1, -1}, {lo, lo, hi, 0, 1}, {hi, lo, hi, 0, -1}};
    for (int s = 0; s < 4; ++s) {
      if (!flags[s]) continue;
      const int active = GrowSide(g, maskPositions, mask, wet, sides[s]);
      if (active == 0) flags[s] = 0;
    }
    if (!flags[0] && !flags[1] && !flags[2] && !flags[3]) break;
  }

  BlurNav16(&mask, (g.half / 9.0f + std::min(6.0f, size * meanPressure * 20.0f)) * g.ratio);
  static const bool avx2 = ProcessorHasAvx2();
  (avx2 ? NormaliseWetnessMaskAvx2 : NormaliseWetnessMask)(mask);
}

void CWaterColour::MeasureGrainRange(const SStrokeTarget& target, const SWetNibBox& g) {
  const bool first = OldHd.grainMax == -1;
  OldHd.grainMin = NewHd.grainMin;
  OldHd.grainMax = NewHd.grainMax;
  NewHd.grainMin = kNoGrainYet;
  NewHd.grainMax = 0;
  if (target.grainStrength != 0) {
    // Records that cannot grow leave the probe to this thread in one call.
    if (ProbeGrainInBands(target, g.box, g.nibSize, 0) != 0) {
      ProbeGrain(target, g.box, g.nibSize, 0, g.box.bottom - g.box.top, 0);
    }
  }
  if (NewHd.grainMin == kNoGrainYet) NewHd.grainMin = NewHd.grainMax = 0;
  if (first) {
    OldHd.grainMin = NewHd.grainMin;
    OldHd.grainMax = NewHd.grainMax;
  }
}

int CWaterColour::PickUpJob(intptr_t tool, intptr_t job) {
  auto* band = reinterpret_cast<SBandJob*>(job);
  reinterpret_cast<CWaterColour*>(tool)->PickUpRows(*band->target, band->box, band->nibSize,
                                                    band->firstRow, band->rowCount, band->images);
  band->result = 0;
  return 0;
}

int CWaterColour::DepositJob(intptr_t tool, intptr_t job) {
  auto* band = reinterpret_cast<SBandJob*>(job);
  reinterpret_cast<CWaterColour*>(tool)->DepositRows(*band->target, band->box, band->nibSize,
                                                     band->firstRow, band->rowCount, band->images);
  band->result = 0;
  return 0;
}

int CWaterColour::RunPass(const SStrokeTarget& target, const SWetNibBox& g, int deposit) {
  const int rows = g.box.bottom - g.box.top;
  int jobs = SRowBands::JobCount();
  // Partly masked tiles go into the scratch map before the bands start, so
  // that no band copies a tile another one is painting.
  std::vector<SScratchCopy> scratchCopies;
  if (jobs != 0 && deposit && FillMaskOf(target)) {
    NoteScratchCopies(target, g, &scratchCopies);
    if (!CopyScratchTilesAhead(target, scratchCopies)) jobs = 0;
  }
  CImNav16 mask(&wetnessMask, &g.nibBox);
  CPaintCellMap::CPaintCellTileNav brush(&brushTile, &g.nibBox);
  if (!mask.IsValid() || !brush.IsValid()) return 5;
  if (jobs == 0) {
    const SNibImages images{&mask, &brush};
    if (deposit) {
      DepositRows(target, g.box, g.nibSize, 0, rows, images);
    } else {
      PickUpRows(target, g.box, g.nibSize, 0, rows, images);
    }
    return 0;
  }
  if (bandJobs.GetCount() < jobs && bandJobs.SetSize(jobs) != 0) return 5;
  const int band = std::max(8, rows / (jobs - 1) + 1);
  // Pickup bands end on a change of brush-tile row: where the nib box is
  // scaled, two canvas rows share one, and only one job may write it.
  const auto tileRow = [&](int row) {
    return std::clamp(RoundCellValue(g.NibY(g.box.top + row)), 0, g.NibSide() - 1);
  };
  int posted = 0;
  {
    tCJobGroup group;
    for (int given = 0; posted < jobs && given < rows; ++posted) {
      int end = std::min(rows, given + band);
      if (!deposit) {
        while (end < rows && tileRow(end) == tileRow(end - 1)) ++end;
      }
      bandJobs[posted] = {&target, g.box, g.nibSize, given, end - given, {&mask, &brush}, 5};
      PostBand(group, deposit ? DepositJob : PickUpJob, reinterpret_cast<intptr_t>(this),
               reinterpret_cast<intptr_t>(&bandJobs[posted]));
      given = end;
    }
    group.WaitAll();
  }
  CatchUpScratchTiles(target, scratchCopies);
  for (int j = 0; j < posted; ++j) {
    if (bandJobs[j].result != 0) return bandJobs[j].result;
  }
  return 0;
}

int CWaterColour::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  const tCPointF at = PositionOf(NewHd.point);
  if (stepCount == 0) previousPosition = at;
  segmentLength = Distance(at, previousPosition);
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  segmentKind = kSegmentBody;

  const float meanPressure = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  const float p = std::max(std::min(meanPressure, 1.0f), 0.0f);
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  const SWetNibBox g = MeasureWetNibBox(GetNibSize(p), at.x, at.y, width, height);
  *dirty = g.box;
  if (!g.IsEmpty()) {
    if (!coverageMode) {
      const int blurred = BlurBrushTile(g);
      if (blurred != 0) return blurred;
    }
    CImNav16 mask(&wetnessMask, &g.nibBox);
    if (!mask.IsValid()) return 5;
    // The undo manager is not safe beside the workers: the box is saved
    // here, before any job runs.
    if (canvas) canvas->RecordUndoArea(target, g.box);
    if (!hardNib) BuildWetnessMask(target, g, mask, meanPressure);
    MeasureGrainRange(target, g);
    nibPlaces.Measure(g);
    MeasurePassTables(target, g, g.box, mask);
    mask.Release();
    if (!coverageMode) {
      const int picked = RunPass(target, g, 0);
      if (picked != 0) return picked;
    }
    const int laid = RunPass(target, g, 1);
    if (laid != 0) return laid;
  }
  strokeLength += segmentLength;
  previousPosition = at;
  return 2;
}
