/*
 * Resizes one grid of paint cells into another with one of two filters. When either side shrinks
 * to half or less, a target cell is the average of a box of source cells; otherwise it blends the
 * four source cells around its position. Both paths step through the source in 16.16 fixed point,
 * read cells that are not there as empty, and release the source's tiles after the last write.
 */
#include <algorithm>
#include <cstdint>

#include "framework/base/Result.h"
#include "paint/PaintCellNav.h"

namespace {

constexpr int64_t kOne = 0x10000;

// 3f^2 - 2f^3 of a 16-bit fraction, as an 8-bit weight.
int Smoothstep(uint32_t f) {
  // Half way, f = 0x8000: the square is 0x4000, times 0x20000 and shifted by 16 gives 0x8000, so
  // the weight is 128.
  const uint64_t square = (uint64_t{f} * f) >> 16;
  return static_cast<int>(std::min<uint64_t>(((square * (0x30000u - 2 * f)) >> 16) >> 8, 255));
}

// A position along one axis: the source cell, its fraction, and whether it
// lies before the first cell.
struct SAxis {
  int64_t cell;
  uint32_t fraction;
  bool before;
};

SAxis Position(int64_t step, int64_t index, int64_t offset) {
  const int64_t t = step * index - offset;
  // A negative position keeps its fraction, but the caller then blends cell 0 with itself.
  return {t < 0 ? 0 : t >> 16, static_cast<uint32_t>(t) & 0xFFFFu, t < 0};
}

}  // namespace

int CPaintCellNav::ResampleFrom(CPaintCellNav& source, int linear) {
  if (width <= 0 || height <= 0) return kResultBadParameter;
  const int sw = source.width;
  const int sh = source.height;
  if (sw <= 0 || sh <= 0) return kResultSuccess;
  // 64 bits: a side of 32768 cells times 65536 leaves 32.
  const int64_t sx = (int64_t{sw} * kOne) / width;
  const int64_t sy = (int64_t{sh} * kOne) / height;
  const CPaintCell empty{};
  const auto Read = [&source, &empty](int64_t x, int64_t y) -> const CPaintCell& {
    const CPaintCell* c = source.PeekCell(static_cast<int>(x), static_cast<int>(y));
    return c ? *c : empty;
  };
  if (sx >= 2 * kOne || sy >= 2 * kOne) {
    for (int i = 0; i < height; ++i) {
      const int64_t y0 = (sy * i) >> 16;
      // At least one row and never past the end. Five source rows into two: the step is 0x28000,
      // so row 0 averages rows 0 and 1, and row 1 averages rows 2 to 4.
      const int64_t y1 = std::min<int64_t>(std::max(y0 + 1, ((i + 1) * sy) >> 16), sh);
      Seek(0, i, 0);
      for (int j = 0; j < width; ++j) {
        const int64_t x0 = (sx * j) >> 16;
        const int64_t x1 = std::min<int64_t>(std::max(x0 + 1, ((j + 1) * sx) >> 16), sw);
        const uint64_t n = static_cast<uint64_t>((y1 - y0) * (x1 - x0));
        // 64-bit sums: a box of 257 x 257 opaque cells passes 32 bits.
        uint64_t a = 0, r = 0, g = 0, b = 0, depth = 0, wet = 0, shine = 0, metal = 0;
        for (int64_t y = y0; y < y1; ++y) {
          for (int64_t x = x0; x < x1; ++x) {
            const CPaintCell& c = Read(x, y);
            const uint64_t alpha = c.colour >> 24;
            a += alpha;
            r += ((c.colour >> 16) & 0xFF) * alpha;
            g += ((c.colour >> 8) & 0xFF) * alpha;
            b += (c.colour & 0xFF) * alpha;
            depth += c.depth;
            wet += c.GetWet();
            shine += c.GetShine();
            metal += c.metallic;
          }
        }
        CPaintCell out{};
        // Colours are weighted by alpha so that clear cells do not darken the result: one opaque
        // red cell among three clear ones gives alpha 63 but red still 255.
        if (a) {
          out.colour = static_cast<uint32_t>(((a / n) << 24) | ((r / a) << 16) | ((g / a) << 8) |
                                             (b / a));
        }
        out.depth = static_cast<uint16_t>(depth / n);
        out.SetShine(static_cast<uint32_t>(shine / n));
        out.SetWet(wet > (n >> 1) ? 1u : 0u);
        out.metallic = static_cast<uint8_t>(metal / n);
        WriteCell(out);
      }
    }
    source.ReleaseTiles();
    return kResultSuccess;
  }
  // At equal size the offset is 0 and each cell falls on itself; at double size it is half a cell,
  // so columns 0 to 3 read positions -0.5, 0, 0.5 and 1.
  const int64_t offX = 0x8000 - (sx >= 0x8000 ? sx - 0x8000 : 0);
  const int64_t offY = 0x8000 - (sy >= 0x8000 ? sy - 0x8000 : 0);
  const auto Weight = [linear](uint32_t f) {
    return linear ? static_cast<int>((f >> 8) & 0xFF) : Smoothstep(f);
  };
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
