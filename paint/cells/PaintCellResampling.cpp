#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/Result.h"
#include "paint/cells/PaintCellBoxLanes.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellRowBilerp.h"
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

// Two source rows kept for the interpolation, each read once while
// consecutive destination rows share it.
class CRowPair {
 public:
  explicit CRowPair(CPaintCellNav& source) : m_source(source) {}

  const CPaintCell* Row(int64_t row) {
    for (Kept& kept : m_kept) {
      if (kept.row == row) return kept.cells.data();
    }
    Kept& reused = m_kept[m_next];
    m_next ^= 1;
    ReadRow(m_source, row, reused.cells);
    reused.row = row;
    return reused.cells.data();
  }

 private:
  struct Kept {
    int64_t row = -1;
    std::vector<CPaintCell> cells;
  };
  CPaintCellNav& m_source;
  Kept m_kept[2];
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
      averaged[j] = (inLanes ? lanes[j].Sum() : sums[j]).Average(n);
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
  struct SColumn {
    int64_t left, right;
    int weight;
  };
  std::vector<SColumn> columns(static_cast<size_t>(width));
  for (int j = 0; j < width; ++j) {
    const SAxis col = Position(sx, j, offX);
    const bool right = !col.before && col.cell < sw - 1;
    columns[static_cast<size_t>(j)] = {col.cell, right ? col.cell + 1 : col.cell,
                                       Weight(col.fraction)};
  }
  CRowPair rows(source);
  std::vector<CPaintCell> blended(static_cast<size_t>(width));
  std::vector<uint8_t> painted(static_cast<size_t>(width));
  for (int i = first; i < last; ++i) {
    const SAxis row = Position(sy, i, offY);
    const bool lastRow = row.before || row.cell >= sh - 1;
    const int wy = Weight(row.fraction);
    const CPaintCell* upper = rows.Row(row.cell);
    const CPaintCell* lower = lastRow ? upper : rows.Row(row.cell + 1);
    // The colours first, then the second words of the cells with paint
    // around them; the others stay empty.
    const auto blendColour = [&](size_t j) {
      const SColumn& column = columns[j];
      const CPaintCell& tl = upper[column.left];
      const CPaintCell& tr = upper[column.right];
      const CPaintCell& bl = lower[column.left];
      const CPaintCell& br = lower[column.right];
      CPaintCell& out = blended[j];
      out = {};
      painted[j] = tl.HoldsPaint() || tr.HoldsPaint() || bl.HoldsPaint() || br.HoldsPaint();
      if (painted[j]) out.BilerpColour(tl, tr, bl, br, column.weight, wy);
    };
    const __m128i weightsY = PositionWeights(_mm_set1_epi32(wy));
    size_t j = 0;
    for (; j + 4 <= columns.size(); j += 4) {
      // Gathered into the lanes themselves: lanes stored one by one and
      // loaded whole would wait for the stores.
      const SColumn* c = &columns[j];
      const auto coloursAt = [c](const CPaintCell* row, int64_t SColumn::*side) {
        return _mm_setr_epi32(
            static_cast<int>(row[c[0].*side].colour), static_cast<int>(row[c[1].*side].colour),
            static_cast<int>(row[c[2].*side].colour), static_cast<int>(row[c[3].*side].colour));
      };
      const SFourPositions around{
          coloursAt(upper, &SColumn::left),
          coloursAt(upper, &SColumn::right),
          coloursAt(lower, &SColumn::left),
          coloursAt(lower, &SColumn::right),
          PositionWeights(_mm_setr_epi32(c[0].weight, c[1].weight, c[2].weight, c[3].weight)),
          weightsY};
      PixelARGB colours[4];
      if (!BilinearColoursOfEqualAlphas(around, colours)) {
        for (size_t k = j; k < j + 4; ++k) blendColour(k);
        continue;
      }
      // Opaque or translucent around each: all four hold paint.
      for (int k = 0; k < 4; ++k) {
        blended[j + k] = {colours[k], 0, 0, 0};
        painted[j + k] = 1;
      }
    }
    for (; j < columns.size(); ++j) blendColour(j);
    j = 0;
    const __m128i weightY = _mm_set1_epi32(wy);
    for (; j + 4 <= columns.size(); j += 4) {
      const SColumn* c = &columns[j];
      const auto cornerWords = [&](const CPaintCell* row, int64_t SColumn::*side) {
        return SecondWordsOf(row[c[0].*side], row[c[1].*side], row[c[2].*side], row[c[3].*side]);
      };
      const SCornerWords corners{
          cornerWords(upper, &SColumn::left), cornerWords(upper, &SColumn::right),
          cornerWords(lower, &SColumn::left), cornerWords(lower, &SColumn::right)};
      const __m128i weightX = _mm_setr_epi32(c[0].weight, c[1].weight, c[2].weight, c[3].weight);
      StoreSecondWords(BilerpSecondWords(corners, weightX, weightY), &painted[j], &blended[j]);
    }
    for (; j < columns.size(); ++j) {
      if (!painted[j]) continue;
      const SColumn& column = columns[j];
      blended[j].BilerpSecondWord(upper[column.left], upper[column.right], lower[column.left],
                                  lower[column.right], column.weight, wy);
    }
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
  RunInTileRowBands(rect.top, height, [&](int first, int last) {
    CPaintCellNav to(map, &rect);
    CPaintCellNav from(source.map, &source.rect);
    if (UsesBoxes(sx, sy))
      AverageBoxes(to, from, sx, sy, first, last);
    else
      Interpolate(to, from, sx, sy, linear, first, last);
  });
  return kResultSuccess;
}
