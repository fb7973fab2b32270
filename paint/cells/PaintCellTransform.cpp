#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellBilerpPasses.h"
#include "paint/cells/PaintCellBoxLanes.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellRowRuns.h"
#include "paint/cells/TileRowBands.h"

// Positions are 16.16 fixed point from the rectangles' origins. They are
// carried in 64 bits and saturated where a sampler takes them, so that
// extreme scales step far outside instead of wrapping back in.

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr int64_t kTwoCells = 0x20000;
constexpr int64_t kTileSize = CPaintCellMap::kTileSize;
// How far ahead of the box summed the rows of another are fetched.
constexpr int64_t kBoxesAhead = 8;

int Saturate(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Round to nearest, ties to even, saturated to the int range.
int64_t Round(float value) {
  if (!(value > -2147483648.0f)) return std::numeric_limits<int>::min();
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  return static_cast<int64_t>(std::nearbyint(value));
}

// The cell moved toward the empty cell by amount (0 keeps it, 255 empties it).
CPaintCell Faded(CPaintCell cell, uint32_t amount) {
  cell.LerpToward(CPaintCell{}, amount);
  return cell;
}

// The unselected part of the paint that already lies under a destination
// cell: m is the mask's high byte there (0xFF not selected).
CPaintCell StayingPart(const CPaintCell* base, uint32_t m) {
  return m && base ? Faded(*base, 255 - m) : CPaintCell{};
}

// 255 minus the selection mask's high byte sampled at a source position:
// how much of the paint there is selected.
uint32_t SelectedAt(const CImNav16& mask, int64_t u, int64_t v) {
  return 255u - mask.SampleByteBilinear(Saturate(u), Saturate(v), 1);
}

// The cells [begin, end) of a row.
struct SCellSpan {
  int begin;
  int end;
};

// a / b rounded toward minus infinity, for b > 0.
int64_t FloorQuotient(int64_t a, int64_t b) { return a >= 0 ? a / b : -((b - 1 - a) / b); }

// The cells i of a row of count cells whose positions p + i x step lie in
// [low, high): one span, as the positions are evenly spaced.
SCellSpan CellsWithin(int64_t p, int64_t step, int64_t low, int64_t high, int count) {
  int64_t begin = 0;
  int64_t end = count;
  if (step > 0) {
    begin = -FloorQuotient(p - low, step);
    end = FloorQuotient(high - p - 1, step) + 1;
  } else if (step < 0) {
    begin = FloorQuotient(p - high, -step) + 1;
    end = FloorQuotient(p - low, -step) + 1;
  } else if (p < low || p >= high) {
    end = 0;
  }
  begin = std::clamp<int64_t>(begin, 0, count);
  return {static_cast<int>(begin), static_cast<int>(std::clamp<int64_t>(end, begin, count))};
}

// The cells of a row starting at (u, v) and stepping by (du, dv) whose
// positions lie in [lowU, highU) x [lowV, highV).
SCellSpan CellsWithin(int64_t u, int64_t v, int64_t du, int64_t dv, int64_t lowU, int64_t highU,
                      int64_t lowV, int64_t highV, int count) {
  const SCellSpan across = CellsWithin(u, du, lowU, highU, count);
  const SCellSpan down = CellsWithin(v, dv, lowV, highV, count);
  const int begin = std::max(across.begin, down.begin);
  return {begin, std::max(begin, std::min(across.end, down.end))};
}

bool IsFinite(const SLayerXFormState& t) {
  return std::isfinite(t.angle) && std::isfinite(t.scaleX) && std::isfinite(t.scaleY) &&
         std::isfinite(t.offsetX) && std::isfinite(t.offsetY);
}

// The cells of one source row under a translation's window, from column
// `left` on: a column or row outside the rectangle, or a missing tile,
// reads as empty cells, which blend to nothing as unread ones would. Read
// once per row, so that a cell costs an index instead of a tile look-up.
class CWindowRow {
 public:
  void Read(CPaintCellNav& nav, int64_t row, int64_t left, int count) {
    m_cells.assign(static_cast<size_t>(count), CPaintCell{});
    if (row < 0 || row >= nav.GetHeight()) return;
    const int64_t first = std::max<int64_t>(left, 0);
    const int64_t end = std::min<int64_t>(left + count, nav.GetWidth());
    if (first >= end) return;
    ForEachTileRun(nav, static_cast<int>(row), static_cast<int>(first), static_cast<int>(end),
                   [&](int column, const CPaintCell* cells, int run) {
                     if (!cells) return;
                     const auto at = static_cast<size_t>(column - left);
                     std::copy(cells, cells + run, m_cells.begin() + static_cast<ptrdiff_t>(at));
                   });
  }
  const CPaintCell& Cell(int k) const { return m_cells[static_cast<size_t>(k)]; }
  const CPaintCell* Cells() const { return m_cells.data(); }

 private:
  std::vector<CPaintCell> m_cells;
};

}  // namespace

int CPaintCellNav::TransformFrom(CPaintCellNav& source, const SLayerXFormState& transform,
                                 CImage16* mask) {
  if (!IsFinite(transform) || transform.scaleX == 0.0f || transform.scaleY == 0.0f)
    return kResultBadParameter;
  std::optional<CImNav16> maskNav;
  if (mask) {
    // The mask is read at destination and at source positions alike.
    const tCRect to = map->GetBounds();
    const tCRect from = source.map->GetBounds();
    if (mask->GetWidth() != to.right || mask->GetHeight() != to.bottom ||
        mask->GetWidth() != from.right || mask->GetHeight() != from.bottom)
      return kResultBadParameter;
    maskNav.emplace(mask);
    if (!maskNav->IsValid() || maskNav->GetWidth() != mask->GetWidth() ||
        maskNav->GetHeight() != mask->GetHeight())
      return kResultBadParameter;
  }
  if (width <= 0 || height <= 0) return kResultSuccess;
  CImNav16* selection = maskNav ? &*maskNav : nullptr;
  const bool translation = transform.angle == 0.0f && transform.scaleX == 1.0f &&
                           transform.scaleY == 1.0f && !transform.flipX && !transform.flipY;
  source.ReleaseTiles();
  // Rows are independent: each band walks both maps with navigators of
  // its own and reads the mask, which no band writes.
  RunInTileRowBands(
      rect.top, height,
      [&](int first, int last) {
        CPaintCellNav to(map, &rect);
        CPaintCellNav from(source.map, &source.rect);
        if (translation)
          to.TranslateFrom(from, transform, selection, first, last);
        else
          to.TransformGeneral(from, transform, selection, first, last);
      },
      kUnevenBandsPerJob);
  return kResultSuccess;
}

void CPaintCellNav::TranslateFrom(CPaintCellNav& source, const SLayerXFormState& transform,
                                  CImNav16* mask, int first, int last) {
  const float cxD = static_cast<float>(map->GetBounds().right) * 0.5f;
  const float cyD = static_cast<float>(map->GetBounds().bottom) * 0.5f;
  const float wS = static_cast<float>(source.map->GetBounds().right);
  const float hS = static_cast<float>(source.map->GetBounds().bottom);
  // The source position of destination cell 0 in 1/256 of a cell.
  const int64_t fxi = Round(transform.offsetX * 256.0f);
  const int64_t fyi = Round(transform.offsetY * 256.0f);
  const int64_t startX = Round(static_cast<float>(-fxi) - cxD * 256.0f + wS * 128.0f);
  const int64_t startY = Round(static_cast<float>(-fyi) - cyD * 256.0f + hS * 128.0f);
  const int fx = static_cast<int>(startX & 0xFF);
  const int fy = static_cast<int>(startY & 0xFF);
  const int64_t x0 = startX >> 8;
  const int64_t y0 = startY >> 8;
  std::optional<CPaintCellNav> baseNav;
  if (mask) baseNav.emplace(source.map, &source.rect);
  // Every cell lies between window cells i and i + 1 at the same weight.
  SPaintCellColumns columns;
  for (int i = 0; i < width; ++i) {
    columns.left.push_back(i);
    columns.right.push_back(i + 1);
    columns.weight.push_back(fx);
  }
  columns.Pad();
  const int count = columns.PaddedCount();
  // The window's columns x0 .. x0 + count of rows r and r + 1, each stepped
  // along once; the lower row of one destination row is the upper row of
  // the next.
  struct SSteppedWindow {
    CWindowRow window;
    SPaintCellSteppedRow stepped;
  };
  SSteppedWindow upper, lower;
  const auto readStepped = [&](SSteppedWindow& into, int64_t row) {
    into.window.Read(source, row, x0, count + 1);
    StepAlongRow(into.window.Cells(), columns, into.stepped);
  };
  std::vector<CPaintCell> row(static_cast<size_t>(count));
  readStepped(lower, y0 + first);
  for (int j = first; j < last; ++j) {
    const int64_t r = y0 + j;
    std::swap(upper, lower);
    readStepped(lower, r + 1);
    const auto mixed = [&](int i) {
      return BilinearPixel(upper.window.Cell(i).colour, upper.window.Cell(i + 1).colour,
                           lower.window.Cell(i).colour, lower.window.Cell(i + 1).colour, fx, fy);
    };
    StepBetweenRows(upper.stepped, lower.stepped, fy, count, row.data(), mixed);
    if (mask) {
      const uint16_t* maskRow = mask->GetRow(j);
      baseNav->Seek(0, j, 0);
      for (int i = 0; i < width; ++i) {
        const size_t at = static_cast<size_t>(i);
        CPaintCell out = StayingPart(baseNav->NextCell(0), maskRow[i] >> 8);
        const uint32_t k = SelectedAt(*mask, (x0 + i) * 65536 + (fx << 8), r * 65536 + (fy << 8));
        if (k) out.Over(Faded(row[at], 255 - k));
        row[at] = out;
      }
    }
    Seek(0, j, 0);
    WriteCells(row.data(), width);
  }
}

void CPaintCellNav::TransformGeneral(CPaintCellNav& source, const SLayerXFormState& transform,
                                     CImNav16* mask, int first, int last) {
  const float isx = 1.0f / transform.scaleX;
  const float isy = 1.0f / transform.scaleY;
  const float theta = transform.angle * kFullTurn;
  const float s = std::sin(theta);
  const float c = std::cos(theta);
  const float cxD = static_cast<float>(map->GetBounds().right) * 0.5f;
  const float cyD = static_cast<float>(map->GetBounds().bottom) * 0.5f;
  const float cxS = static_cast<float>(source.map->GetBounds().right) * 0.5f;
  const float cyS = static_cast<float>(source.map->GetBounds().bottom) * 0.5f;
  const bool xFlip = transform.flipX != 0;
  const bool yFlip = transform.flipY != 0;
  const float ox = xFlip ? -transform.offsetX : transform.offsetX;
  const float oy = yFlip ? -transform.offsetY : transform.offsetY;
  const float dx = cxD - static_cast<float>(rect.left);
  const float dy = cyD - static_cast<float>(rect.top);
  const float a = (dx * c - dy * s) * isx;
  const float b = (dy * c + dx * s) * isy;
  float px = xFlip ? cxS + a : cxS - a;
  float py = yFlip ? cyS + b : cyS - b;
  // One flip alone turns the offset the other way round.
  const float c2 = xFlip == yFlip ? c : std::cos(-theta);
  const float s2 = xFlip == yFlip ? s : std::sin(-theta);
  px = px - (c2 * ox - s2 * oy) * isx;
  py = py - (c2 * oy + s2 * ox) * isy;
  const float kx = xFlip ? -65536.0f : 65536.0f;
  const float ky = yFlip ? -65536.0f : 65536.0f;
  const int64_t stepU = Round(isx * 65536.0f);
  const int64_t stepV = Round(isy * 65536.0f);
  const int64_t dudx = Round(isx * c * kx);
  const int64_t dvdx = Round(isy * s * ky);
  const int64_t dudy = Round(-s * isx * kx);
  const int64_t dvdy = Round(isy * c * ky);
  const int64_t u0 = Round(px * 65536.0f);
  const int64_t v0 = Round(py * 65536.0f);
  const bool longX = stepU >= kTwoCells;
  const bool longY = stepV >= kTwoCells;

  // Boxes along one axis, of bilinear samples; n counts every position of
  // the box, inside the map or not, so the edges of the result fade.
  const auto SampleBoxOnAxis = [&](int64_t u, int64_t v) {
    const int64_t p = (longX ? u : v) >> 16;
    const int64_t q = (longX ? u + stepU : v + stepV) >> 16;
    const int64_t side = longX ? source.width : source.height;
    SPaintCellBoxSum sum;
    uint64_t selected = 0;
    for (int64_t k = std::max<int64_t>(p, 0); k < std::min(q, side); ++k) {
      const int64_t su = longX ? k * 65536 : u;
      const int64_t sv = longX ? v : k * 65536;
      CPaintCell cell;
      source.SampleCell(Saturate(su), Saturate(sv), &cell);
      sum.Add(cell);
      if (mask) selected += SelectedAt(*mask, su, sv);
    }
    const uint64_t n = static_cast<uint64_t>(q - p);
    const CPaintCell w = sum.Average(n);
    return mask ? Faded(w, 255 - static_cast<uint32_t>(selected / n)) : w;
  };
  // Boxes of whole cells, read directly; inlined where the rows call it,
  // as a shrunk layer takes one for each of its cells.
  const auto SampleBoxOfCells = [&](int64_t u, int64_t v) __attribute__((always_inline)) {
    const int64_t x0 = u >> 16;
    const int64_t x1 = (u + stepU) >> 16;
    const int64_t y0 = v >> 16;
    const int64_t y1 = (v + stepV) >> 16;
    // A box wholly outside the source sums nothing and averages to the
    // empty cell.
    if (x1 <= 0 || y1 <= 0 || x0 >= source.width || y0 >= source.height) return CPaintCell{};
    const uint64_t n = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
    const int64_t last = kTileSize - 1;
    if (!mask && x0 >= 0 && y0 >= 0 && x1 <= source.width && y1 <= source.height &&
        n <= SPaintCellBoxLanes::kMostCells &&
        ((source.rect.left + x0) & ~last) == ((source.rect.left + x1 - 1) & ~last) &&
        ((source.rect.top + y0) & ~last) == ((source.rect.top + y1 - 1) & ~last)) {
      // Inside the source and one tile: one look-up, its rows a tile's row apart.
      SPaintCellBoxLanes sum;
      if (const CPaintCell* cells = source.PeekCell(static_cast<int>(x0), static_cast<int>(y0))) {
        for (int64_t y = 0; y < y1 - y0; ++y, cells += kTileSize)
          for (int64_t x = 0; x < x1 - x0; ++x) sum.Add(cells[x]);
      }
      // A copy for the averages, so that the sums stay in registers while
      // the cells are added.
      const SPaintCellBoxLanes total = sum;
      return n <= kFewBoxCells ? AverageOfFew(total, n) : total.Average(n);
    }
    uint64_t selected = 0;
    const auto averaged = [&](auto sum, uint64_t n) {
      for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, source.height); ++y) {
        const uint16_t* maskRow = mask ? mask->GetRow(static_cast<int>(y)) : nullptr;
        const int64_t begin = std::max<int64_t>(x0, 0);
        const int64_t end = std::min<int64_t>(x1, source.width);
        // One look-up per run of the row inside a tile.
        for (int64_t x = begin; x < end;) {
          const int64_t inTile = kTileSize - ((source.rect.left + x) & (kTileSize - 1));
          const int64_t runEnd = std::min(end, x + inTile);
          if (const CPaintCell* cell = source.PeekCell(static_cast<int>(x), static_cast<int>(y))) {
            for (int64_t k = 0; k < runEnd - x; ++k) sum.Add(cell[k]);
          }
          x = runEnd;
        }
        if (maskRow) {
          for (int64_t x = begin; x < end; ++x) selected += (maskRow[x] >> 8) ^ 0xFFu;
        }
      }
      return sum.Average(n);
    };
    // The box lanes give the 64-bit sums' average for boxes they can hold,
    // their quotients in a few steps instead of seven divisions.
    const CPaintCell w = n <= SPaintCellBoxLanes::kMostCells ? averaged(SPaintCellBoxLanes{}, n)
                                                             : averaged(SPaintCellBoxSum{}, n);
    return mask ? Faded(w, 255 - static_cast<uint32_t>(selected / n)) : w;
  };
  // A turned row reads its boxes across the source's rows, where the
  // processor foresees no reads: the rows of a box further on are fetched
  // early, where they lie in the tile held.
  const auto FetchBoxOfCells = [&](int64_t u, int64_t v) {
    const int64_t x = std::max<int64_t>(u >> 16, 0);
    const int64_t y1 = std::min<int64_t>((v + stepV) >> 16, source.height);
    if (x >= source.width) return;
    for (int64_t y = std::max<int64_t>(v >> 16, 0); y < y1; ++y) {
      if (const CPaintCell* cell = source.HeldCell(static_cast<int>(x), static_cast<int>(y)))
        _mm_prefetch(reinterpret_cast<const char*>(cell), _MM_HINT_T0);
    }
  };
  const auto Bilinear = [&source](int64_t u, int64_t v) {
    CPaintCell cell;
    source.SampleCell(Saturate(u), Saturate(v), &cell);
    return cell;
  };

  std::optional<CPaintCellNav> baseNav;
  if (mask) baseNav.emplace(source.map, &source.rect);
  std::vector<CPaintCell> row(static_cast<size_t>(width));
  std::vector<int> positionsU(static_cast<size_t>(width)), positionsV(static_cast<size_t>(width));
  for (int j = first; j < last; ++j) {
    int64_t u = u0 + dudy * j;
    int64_t v = v0 + dvdy * j;
    const uint16_t* maskRow = mask ? mask->GetRow(j) : nullptr;
    if (baseNav) baseNav->Seek(0, j, 0);
    // A turned or shrunk layer covers part of the row: the cells of
    // positions beyond the source's reach are empty without sampling.
    // The empty cell is all zero bytes, set in long stores rather than
    // field by field: most of such a row lies beside the source.
    const auto emptyBeside = [&](SCellSpan inside) {
      std::memset(row.data(), 0, static_cast<size_t>(inside.begin) * sizeof(CPaintCell));
      std::memset(row.data() + inside.end, 0,
                  static_cast<size_t>(width - inside.end) * sizeof(CPaintCell));
    };
    const int64_t lastU = u + dudx * (width - 1);
    const int64_t lastV = v + dvdx * (width - 1);
    if (!mask && !longX && !longY) {
      // A sample reads the cells from one left of and above the source;
      // positions past the int range are saturated, so they are sampled.
      SCellSpan inside{0, width};
      const bool inIntRange = u == Saturate(u) && v == Saturate(v) && lastU == Saturate(lastU) &&
                              lastV == Saturate(lastV);
      if (inIntRange) {
        inside = CellsWithin(u, v, dudx, dvdx, -65536, int64_t{source.width} * 65536, -65536,
                             int64_t{source.height} * 65536, width);
      }
      emptyBeside(inside);
      // The row's positions first, then its samples in one go; a row whose
      // ends lie in the int range has every position there.
      u += dudx * inside.begin;
      v += dvdx * inside.begin;
      for (int i = inside.begin; i < inside.end; ++i, u += dudx, v += dvdx) {
        positionsU[static_cast<size_t>(i)] = inIntRange ? static_cast<int>(u) : Saturate(u);
        positionsV[static_cast<size_t>(i)] = inIntRange ? static_cast<int>(v) : Saturate(v);
      }
      source.SampleCells(positionsU.data() + inside.begin, positionsV.data() + inside.begin,
                         inside.end - inside.begin, row.data() + inside.begin);
      Seek(0, j, 0);
      WriteCells(row.data(), width);
      continue;
    }
    if (!mask && longX && longY) {
      // Boxes that end before the source's first cell or start past its
      // last are empty.
      const SCellSpan inside =
          CellsWithin(u, v, dudx, dvdx, 65536 - stepU, int64_t{source.width} * 65536, 65536 - stepV,
                      int64_t{source.height} * 65536, width);
      emptyBeside(inside);
      u += dudx * inside.begin;
      v += dvdx * inside.begin;
      for (int i = inside.begin; i < inside.end; ++i, u += dudx, v += dvdx) {
        FetchBoxOfCells(u + kBoxesAhead * dudx, v + kBoxesAhead * dvdx);
        row[static_cast<size_t>(i)] = SampleBoxOfCells(u, v);
      }
      Seek(0, j, 0);
      WriteCells(row.data(), width);
      continue;
    }
    for (int i = 0; i < width; ++i, u += dudx, v += dvdx) {
      if (longX && longY) FetchBoxOfCells(u + kBoxesAhead * dudx, v + kBoxesAhead * dvdx);
      CPaintCell& written = row[static_cast<size_t>(i)];
      if (!mask) {
        written = SampleBoxOnAxis(u, v);
        continue;
      }
      const CPaintCell* base = baseNav->NextCell(0);
      const uint32_t m = maskRow[i] >> 8;
      CPaintCell out = StayingPart(base, m);
      if (!longX && !longY) {
        // Only the selected share of the sample moves; none, no sample.
        if (const uint32_t k = SelectedAt(*mask, u, v)) out.Over(Faded(Bilinear(u, v), 255 - k));
      } else {
        const CPaintCell moved = longX && longY ? SampleBoxOfCells(u, v) : SampleBoxOnAxis(u, v);
        if (m && base) {
          out.Over(moved);
        } else {
          out = moved;
        }
      }
      written = out;
    }
    Seek(0, j, 0);
    WriteCells(row.data(), width);
  }
}
