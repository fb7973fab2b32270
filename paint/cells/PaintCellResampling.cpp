#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCellBilerpPasses.h"
#include "paint/cells/PaintCellBoxHalves.h"
#include "paint/cells/PaintCellBoxLanes.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellRowRuns.h"
#include "paint/cells/ResampleGeometry.h"
#include "paint/cells/TileRowBands.h"

using namespace resample_geometry;

namespace {

// Source rows are copied whole into a row of their own before they are
// read, so that a cell costs an index instead of a tile look-up; a missing
// tile reads as empty cells.
void ReadRow(CPaintCellNav& source, int64_t row, std::vector<CPaintCell>& out) {
  const int width = source.GetWidth();
  out.resize(static_cast<size_t>(width));
  ForEachTileRun(source, static_cast<int>(row), 0, width,
                 [&](int x, const CPaintCell* cells, int count) {
                   CPaintCell* to = out.data() + x;
                   if (cells) {
                     std::copy(cells, cells + count, to);
                   } else {
                     std::fill(to, to + count, CPaintCell{});
                   }
                 });
}

// Two source rows kept for the interpolation with their steps along the
// row, each read and stepped once while consecutive destination rows share
// it.
class CSteppedRows {
 public:
  struct SRow {
    int64_t row = -1;
    std::vector<CPaintCell> cells;
    SPaintCellSteppedRow stepped;
  };

  CSteppedRows(CPaintCellNav& source, const SPaintCellColumns& columns)
      : m_source(source), m_columns(columns) {}

  const SRow& Row(int64_t row) {
    for (SRow& kept : m_kept) {
      if (kept.row == row) return kept;
    }
    SRow& reused = m_kept[m_next];
    m_next ^= 1;
    ReadRow(m_source, row, reused.cells);
    // The spare cell that the step's loads of two cells read at the end.
    reused.cells.emplace_back();
    StepAlongRow(reused.cells.data(), m_columns, reused.stepped);
    reused.row = row;
    return reused;
  }

 private:
  CPaintCellNav& m_source;
  const SPaintCellColumns& m_columns;
  SRow m_kept[2];
  int m_next = 0;
};

// The boxes of destination row i summed into sums, one a column, from
// the source rows the row's boxes span.
template <class Sum>
void SumBoxes(CPaintCellNav& source, const std::vector<SSpan>& columns, const SSpan& rows,
              std::vector<CPaintCell>& cells, std::vector<Sum>& sums) {
  std::fill(sums.begin(), sums.end(), Sum{});
  for (int64_t y = rows.begin; y < rows.end; ++y) {
    ReadRow(source, y, cells);
    for (size_t j = 0; j < columns.size(); ++j) {
      for (int64_t x = columns[j].begin; x < columns[j].end; ++x)
        sums[j].Add(cells[static_cast<size_t>(x)]);
    }
  }
}

void AverageBoxes(CPaintCellNav& to, CPaintCellNav& source, int64_t sx, int64_t sy, int first,
                  int last) {
  const int width = to.GetWidth();
  std::vector<SSpan> columns(static_cast<size_t>(width));
  int64_t widest = 1;
  for (int j = 0; j < width; ++j) {
    const SSpan span = BoxSpan(sx, j, source.GetWidth());
    columns[static_cast<size_t>(j)] = span;
    widest = std::max(widest, span.end - span.begin);
  }
  std::vector<CPaintCell> cells;
  std::vector<SPaintCellBoxSum> sums;
  std::vector<SPaintCellBoxLanes> lanes;
  std::vector<CPaintCell> averaged(static_cast<size_t>(width));
  for (int i = first; i < last; ++i) {
    const SSpan rows = BoxSpan(sy, i, source.GetHeight());
    const int64_t tall = rows.end - rows.begin;
    const bool inLanes = static_cast<uint64_t>(tall * widest) <= SPaintCellBoxLanes::kMostCells;
    if (inLanes) {
      lanes.resize(columns.size());
      SumBoxes(source, columns, rows, cells, lanes);
    } else {
      sums.resize(columns.size());
      SumBoxes(source, columns, rows, cells, sums);
    }
    for (size_t j = 0; j < columns.size(); ++j) {
      const SSpan& span = columns[j];
      const uint64_t n = static_cast<uint64_t>(tall * (span.end - span.begin));
      averaged[j] = inLanes ? lanes[j].Average(n) : sums[j].Average(n);
    }
    to.Seek(0, i, 0);
    to.WriteCells(averaged.data(), width);
  }
}

// count boxes of 2 x 2 cells from the rows upper and lower into out: those
// of one alpha by shifts, four at a time in AVX2 where the processor has
// it, the others summed.
void HalveRun(const CPaintCell* upper, const CPaintCell* lower, int count, CPaintCell* out) {
  static const bool inFours = ProcessorHasAvx2();
  for (int j = 0; j < count;) {
    if (inFours) j = HalveBoxesOfOneAlphaAvx2(upper, lower, j, count, out);
    // Up to four boxes the plain way, past those of several alphas.
    for (const int end = std::min(count, j + 4); j < end; ++j)
      out[j] = HalvedBox(upper + 2 * j, lower + 2 * j);
  }
}

// Boxes of 2 x 2 cells, as a shrink by exactly two on both axes makes
// them. From a rectangle on even map columns and rows each box lies in one
// tile, read there without copying its rows.
void HalveBoxes(CPaintCellNav& to, CPaintCellNav& source, int first, int last) {
  constexpr int kTileSize = CPaintCellMap::kTileSize;
  const int width = to.GetWidth();
  const bool inTiles = ((source.GetRect().left | source.GetRect().top) & 1) == 0;
  std::vector<CPaintCell> upper, lower;
  std::vector<CPaintCell> averaged(static_cast<size_t>(width));
  for (int i = first; i < last; ++i) {
    if (inTiles) {
      ForEachTileRun(source, 2 * i, 0, 2 * width, [&](int x, const CPaintCell* cells, int count) {
        CPaintCell* out = averaged.data() + x / 2;
        if (cells) {
          HalveRun(cells, cells + kTileSize, count / 2, out);
        } else {
          std::fill(out, out + count / 2, CPaintCell{});
        }
      });
    } else {
      ReadRow(source, 2 * int64_t{i}, upper);
      ReadRow(source, 2 * int64_t{i} + 1, lower);
      HalveRun(upper.data(), lower.data(), width, averaged.data());
    }
    to.Seek(0, i, 0);
    to.WriteCells(averaged.data(), width);
  }
}

void Interpolate(CPaintCellNav& to, CPaintCellNav& source, int64_t sx, int64_t sy, int linear,
                 int first, int last) {
  const int width = to.GetWidth();
  const int sw = source.GetWidth();
  const int sh = source.GetHeight();
  const int64_t offX = InterpolationOffset(sx);
  const int64_t offY = InterpolationOffset(sy);
  const auto Weight = [linear](uint32_t f) { return linear ? LinearWeight(f) : SmoothWeight(f); };
  SPaintCellColumns columns;
  for (int j = 0; j < width; ++j) {
    const SAxis col = Position(sx, j, offX);
    const bool right = !col.before && col.cell < sw - 1;
    columns.left.push_back(static_cast<int32_t>(col.cell));
    columns.right.push_back(static_cast<int32_t>(right ? col.cell + 1 : col.cell));
    columns.weight.push_back(Weight(col.fraction));
  }
  columns.Pad();
  CSteppedRows rows(source, columns);
  std::vector<CPaintCell> blended(static_cast<size_t>(columns.PaddedCount()));
  for (int i = first; i < last; ++i) {
    const SAxis row = Position(sy, i, offY);
    const bool lastRow = row.before || row.cell >= sh - 1;
    const int wy = Weight(row.fraction);
    const CSteppedRows::SRow& upper = rows.Row(row.cell);
    const CSteppedRows::SRow& lower = lastRow ? upper : rows.Row(row.cell + 1);
    const auto mixed = [&](int j) {
      const size_t left = static_cast<size_t>(columns.left[static_cast<size_t>(j)]);
      const size_t right = static_cast<size_t>(columns.right[static_cast<size_t>(j)]);
      return BilinearPixel(upper.cells[left].colour, upper.cells[right].colour,
                           lower.cells[left].colour, lower.cells[right].colour,
                           columns.weight[static_cast<size_t>(j)], wy);
    };
    StepBetweenRows(upper.stepped, lower.stepped, wy, columns.PaddedCount(), blended.data(), mixed);
    to.Seek(0, i, 0);
    to.WriteCells(blended.data(), width);
  }
}

}  // namespace

int CPaintCellNav::ResampleFrom(CPaintCellNav& source, int linear) {
  if (width <= 0 || height <= 0) return kResultBadParameter;
  const int sw = source.width;
  const int sh = source.height;
  if (sw <= 0 || sh <= 0) return kResultSuccess;
  const int64_t sx = Step(sw, width);
  const int64_t sy = Step(sh, height);
  source.ReleaseTiles();
  // Each band walks both maps with navigators of its own.
  RunInTileRowBands(
      rect.top, height,
      [&](int first, int last) {
        CPaintCellNav to(map, &rect);
        CPaintCellNav from(source.map, &source.rect);
        if (sx == 2 * kOne && sy == 2 * kOne)
          HalveBoxes(to, from, first, last);
        else if (UsesBoxes(sx, sy))
          AverageBoxes(to, from, sx, sy, first, last);
        else
          Interpolate(to, from, sx, sy, linear, first, last);
      },
      kUnevenBandsPerJob);
  return kResultSuccess;
}
