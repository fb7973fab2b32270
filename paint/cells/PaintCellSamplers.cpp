#include "framework/imaging/BilinearPixel.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellRowBilerp.h"

const CPaintCell* CPaintCellNav::PeekTile(int index, int x, int y) {
  ReleasePaintTile();
  tileIndex = index;
  FetchPaintTile(0, 0);
  peekBase = cell;
  if (!cell) return nullptr;
  return peekBase + ((y & 127) << 7) + (x & 127);
}

void CPaintCellNav::SampleCells(const int* u, const int* v, int count, CPaintCell* out) {
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    if (!FourInOneTile(u[k], v[k]) || !FourInOneTile(u[k + 1], v[k + 1]) ||
        !FourInOneTile(u[k + 2], v[k + 2]) || !FourInOneTile(u[k + 3], v[k + 3])) {
      for (int l = k; l < k + 4; ++l) SampleCell(u[l], v[l], &out[l]);
      continue;
    }
    // A missing tile reads as four empty cells.
    static const CPaintCell kEmpty[CPaintCellMap::kTileSize + 2] = {};
    constexpr int kBelow = CPaintCellMap::kTileSize;
    const CPaintCell* top[4];
    PixelARGB corners[4][4];
    int fx[4], fy[4];
    for (int l = 0; l < 4; ++l) {
      const CPaintCell* c = PeekCell(u[k + l] >> 16, v[k + l] >> 16);
      top[l] = c ? c : kEmpty;
      corners[0][l] = top[l][0].colour;
      corners[1][l] = top[l][1].colour;
      corners[2][l] = top[l][kBelow].colour;
      corners[3][l] = top[l][kBelow + 1].colour;
      fx[l] = (u[k + l] >> 8) & 0xFF;
      fy[l] = (v[k + l] >> 8) & 0xFF;
    }
    PixelARGB colours[4];
    uint8_t painted[4];
    if (BilinearColoursOfEqualAlphas(corners[0], corners[1], corners[2], corners[3], fx, fy,
                                     colours)) {
      // Non-zero alphas all around: each position holds paint.
      for (int l = 0; l < 4; ++l) {
        out[k + l] = {colours[l], 0, 0, 0};
        painted[l] = 1;
      }
    } else {
      for (int l = 0; l < 4; ++l) {
        const CPaintCell* below = top[l] + kBelow;
        painted[l] = top[l][0].HoldsPaint() || top[l][1].HoldsPaint() || below[0].HoldsPaint() ||
                     below[1].HoldsPaint();
        out[k + l] = {};
        if (painted[l])
          out[k + l].BilerpColour(top[l][0], top[l][1], below[0], below[1], fx[l], fy[l]);
      }
    }
    const auto words = [&top](int offset) {
      return SecondWordsOf(top[0][offset], top[1][offset], top[2][offset], top[3][offset]);
    };
    const SCornerWords cornerWords{words(0), words(1), words(kBelow), words(kBelow + 1)};
    const auto lanes = [](const int* weights) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
    };
    StoreSecondWords(BilerpSecondWords(cornerWords, lanes(fx), lanes(fy)), painted, out + k);
  }
  for (; k < count; ++k) SampleCell(u[k], v[k], &out[k]);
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
