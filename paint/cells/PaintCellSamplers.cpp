#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>

#include "framework/imaging/BilinearPixel.h"
#include "paint/cells/PaintCellBilerpPasses.h"
#include "paint/cells/PaintCellNav.h"

const CPaintCell* CPaintCellNav::PeekTile(int index, int x, int y) {
  ReleasePaintTile();
  tileIndex = index;
  FetchPaintTile(0, 0);
  peekBase = cell;
  if (!cell) return nullptr;
  return peekBase + ((y & 127) << 7) + (x & 127);
}

namespace {

// Positions sampled at once: their cells and steps stay in the first-level
// cache.
constexpr int kSampledAtOnce = 64;
// How far ahead of the position gathered the cells of another are fetched.
constexpr int kFetchedAhead = 16;

// The columns of the gathered pairs: position k between cells 2k and 2k + 1.
struct SPairColumns {
  int32_t left[kSampledAtOnce], right[kSampledAtOnce];
  SPairColumns() {
    for (int k = 0; k < kSampledAtOnce; ++k) {
      left[k] = 2 * k;
      right[k] = 2 * k + 1;
    }
  }
};

}  // namespace

void CPaintCellNav::GatherCorners(int u, int v, CPaintCell* upper, CPaintCell* lower) {
  const int x0 = u >> 16;
  const int y0 = v >> 16;
  constexpr int kBelow = CPaintCellMap::kTileSize;
  if (FourInOneTile(u, v)) {
    if (const CPaintCell* c = PeekCell(x0, y0)) {
      std::copy(c, c + 2, upper);
      std::copy(c + kBelow, c + kBelow + 2, lower);
      return;
    }
  } else if (x0 >= -1 && y0 >= -1 && x0 < width && y0 < height) {
    CPaintCell* const corners[4] = {upper, upper + 1, lower, lower + 1};
    for (int i = 0; i < 4; ++i) {
      const int x = x0 + (i & 1);
      const int y = y0 + (i >> 1);
      const CPaintCell* c = x < 0 || y < 0 || x >= width || y >= height ? nullptr : PeekCell(x, y);
      *corners[i] = c ? *c : CPaintCell{};
    }
    return;
  }
  upper[0] = upper[1] = lower[0] = lower[1] = {};
}

void CPaintCellNav::SampleCells(const int* u, const int* v, int count, CPaintCell* out) {
  // The four cells around each position are gathered into two rows of
  // pairs, which the split steps blend as they blend a resampled row:
  // Bilerp's bits, with the empty cell where no paint lies around.
  static const SPairColumns kPairs;
  CPaintCell upper[2 * kSampledAtOnce], lower[2 * kSampledAtOnce];
  int32_t fx[kSampledAtOnce], fy[kSampledAtOnce];
  PixelARGB colours[2][kSampledAtOnce];
  uint32_t words[2][kSampledAtOnce], marks[2][kSampledAtOnce];
  CPaintCell sampled[kSampledAtOnce];
  // The positions whose four cells lie in the tile held, inside the
  // rectangle: columns [left, left + columns) and rows [top, top + rows),
  // the first at `first` (null over a missing tile). Empty until a
  // position in one tile is met.
  struct SHeldTile {
    const CPaintCell* first = nullptr;
    int left = 0, top = 0;
    unsigned columns = 0, rows = 0;
  } held;
  constexpr int kTileSize = CPaintCellMap::kTileSize;
  const auto hold = [&](int x0, int y0) {
    const int inTileX = (rect.left + x0) & (kTileSize - 1);
    const int inTileY = (rect.top + y0) & (kTileSize - 1);
    const int tileLeft = x0 - inTileX, tileTop = y0 - inTileY;
    held.left = std::max(tileLeft, 0);
    held.top = std::max(tileTop, 0);
    held.columns = static_cast<unsigned>(std::min(tileLeft + kTileSize - 1, width - 1) - held.left);
    held.rows = static_cast<unsigned>(std::min(tileTop + kTileSize - 1, height - 1) - held.top);
    const CPaintCell* at = PeekCell(x0, y0);
    held.first = at ? at + (held.top - y0) * kTileSize + (held.left - x0) : nullptr;
  };
  for (int first = 0; first < count; first += kSampledAtOnce) {
    const int n = std::min(kSampledAtOnce, count - first);
    // Whole fours: a padded position samples nothing.
    const int padded = (n + 3) & ~3;
    for (int k = 0; k < n; ++k) {
      // A turned row walks the source across its rows, where the
      // processor foresees no reads: the cells of a position further on
      // are fetched early.
      if (first + k + kFetchedAhead < count) {
        const auto column = static_cast<unsigned>((u[first + k + kFetchedAhead] >> 16) - held.left);
        const auto row = static_cast<unsigned>((v[first + k + kFetchedAhead] >> 16) - held.top);
        if (column < held.columns && row < held.rows && held.first) {
          const CPaintCell* c = held.first + row * kTileSize + column;
          _mm_prefetch(reinterpret_cast<const char*>(c), _MM_HINT_T0);
          _mm_prefetch(reinterpret_cast<const char*>(c + kTileSize), _MM_HINT_T0);
        }
      }
      const int pu = u[first + k], pv = v[first + k];
      fx[k] = (pu >> 8) & 0xFF;
      fy[k] = (pv >> 8) & 0xFF;
      const int x0 = pu >> 16, y0 = pv >> 16;
      const auto column = static_cast<unsigned>(x0 - held.left);
      const auto row = static_cast<unsigned>(y0 - held.top);
      CPaintCell* const up = upper + 2 * k;
      CPaintCell* const down = lower + 2 * k;
      if (column < held.columns && row < held.rows) {
        if (held.first) {
          const CPaintCell* c = held.first + row * kTileSize + column;
          std::copy(c, c + 2, up);
          std::copy(c + kTileSize, c + kTileSize + 2, down);
        } else {
          up[0] = up[1] = down[0] = down[1] = {};
        }
        continue;
      }
      // Elsewhere the cells are looked up one by one, which may move the
      // navigator to other tiles.
      held.columns = held.rows = 0;
      GatherCorners(pu, pv, up, down);
      if (FourInOneTile(pu, pv)) hold(x0, y0);
    }
    for (int k = n; k < padded; ++k) {
      upper[2 * k] = upper[2 * k + 1] = lower[2 * k] = lower[2 * k + 1] = {};
      fx[k] = fy[k] = 0;
    }
    StepAlongRow(upper, kPairs.left, kPairs.right, fx, padded, colours[0], words[0], marks[0]);
    StepAlongRow(lower, kPairs.left, kPairs.right, fx, padded, colours[1], words[1], marks[1]);
    StepBetweenRows(colours[0], words[0], marks[0], colours[1], words[1], marks[1],
                    static_cast<const int32_t*>(fy), padded, sampled, [&](int k) {
                      return BilinearPixel(upper[2 * k].colour, upper[2 * k + 1].colour,
                                           lower[2 * k].colour, lower[2 * k + 1].colour, fx[k],
                                           fy[k]);
                    });
    std::copy(sampled, sampled + n, out + first);
  }
}

void CPaintCellNav::SampleCell(int u, int v, CPaintCell* out) {
  const int x0 = u >> 16;
  const int y0 = v >> 16;
  *out = {};
  if (x0 < -1 || y0 < -1 || x0 >= width || y0 >= height) return;
  if (FourInOneTile(u, v)) {
    // All four in one tile: one look-up, the others beside and below it.
    const CPaintCell* c = PeekCell(x0, y0);
    if (!c) return;
    const CPaintCell* below = c + CPaintCellMap::kTileSize;
    if (c[0].HoldsPaint() || c[1].HoldsPaint() || below[0].HoldsPaint() || below[1].HoldsPaint())
      out->Bilerp(c[0], c[1], below[0], below[1], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
    return;
  }
  CPaintCell q[4] = {};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const int x = x0 + (i & 1);
    const int y = y0 + (i >> 1);
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    if (const CPaintCell* c = PeekCell(x, y)) {
      q[i] = *c;
      any = any || c->HoldsPaint();
    }
  }
  if (any) out->Bilerp(q[0], q[1], q[2], q[3], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
}

void CPaintCellNav::SampleColour(int u, int v, PixelARGB* out) {
  const int x0 = u >> 16;
  const int y0 = v >> 16;
  *out = 0;
  if (x0 < -1 || y0 < -1 || x0 >= width || y0 >= height) return;
  PixelARGB q[4] = {};
  for (int i = 0; i < 4; ++i) {
    const int x = x0 + (i & 1);
    const int y = y0 + (i >> 1);
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    if (const CPaintCell* c = PeekCell(x, y)) q[i] = c->colour;
  }
  if ((q[0] | q[1] | q[2] | q[3]) >> 24)
    *out = BilinearPixel(q[0], q[1], q[2], q[3], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
}
