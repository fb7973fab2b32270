#include <cstdint>

#include "framework/base/Result.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/ResampleGeometry.h"

using namespace resample_geometry;

int CPaintCellNav::ResampleFrom(CPaintCellNav& source, int linear) {
  if (width <= 0 || height <= 0) return kResultBadParameter;
  const int sw = source.width;
  const int sh = source.height;
  if (sw <= 0 || sh <= 0) return kResultSuccess;
  const int64_t sx = Step(sw, width);
  const int64_t sy = Step(sh, height);
  const CPaintCell empty{};
  const auto Read = [&source, &empty](int64_t x, int64_t y) -> const CPaintCell& {
    const CPaintCell* c = source.PeekCell(static_cast<int>(x), static_cast<int>(y));
    return c ? *c : empty;
  };
  if (UsesBoxes(sx, sy)) {
    for (int i = 0; i < height; ++i) {
      const SSpan rows = BoxSpan(sy, i, sh);
      Seek(0, i, 0);
      for (int j = 0; j < width; ++j) {
        const SSpan columns = BoxSpan(sx, j, sw);
        SPaintCellBoxSum sum;
        for (int64_t y = rows.begin; y < rows.end; ++y) {
          for (int64_t x = columns.begin; x < columns.end; ++x) sum.Add(Read(x, y));
        }
        const uint64_t n =
            static_cast<uint64_t>((rows.end - rows.begin) * (columns.end - columns.begin));
        WriteCell(sum.Average(n));
      }
    }
    source.ReleaseTiles();
    return kResultSuccess;
  }
  const int64_t offX = InterpolationOffset(sx);
  const int64_t offY = InterpolationOffset(sy);
  const auto Weight = [linear](uint32_t f) { return linear ? LinearWeight(f) : SmoothWeight(f); };
  for (int i = 0; i < height; ++i) {
    const SAxis row = Position(sy, i, offY);
    const bool last = row.before || row.cell >= sh - 1;
    const int wy = Weight(row.fraction);
    Seek(0, i, 0);
    for (int j = 0; j < width; ++j) {
      const SAxis col = Position(sx, j, offX);
      const bool right = !col.before && col.cell < sw - 1;
      const int64_t x1 = right ? col.cell + 1 : col.cell;
      const CPaintCell tl = Read(col.cell, row.cell);
      const CPaintCell tr = Read(x1, row.cell);
      const CPaintCell bl = last ? tl : Read(col.cell, row.cell + 1);
      const CPaintCell br = last ? tr : Read(x1, row.cell + 1);
      CPaintCell out{};
      if (tl.HoldsPaint() || tr.HoldsPaint() || bl.HoldsPaint() || br.HoldsPaint())
        out.Bilerp(tl, tr, bl, br, Weight(col.fraction), wy);
      WriteCell(out);
    }
  }
  source.ReleaseTiles();
  return kResultSuccess;
}
