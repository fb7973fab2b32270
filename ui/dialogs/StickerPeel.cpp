/*
 * Computes the peel's pictures purely from the arguments and keeps no state. Progress turns
 * elapsed time into a fold distance in pixels, and DrawFrame uses that distance to fill the whole
 * target in one pass. Where the turned-over part shows, it fetches the back with row and column
 * swapped, tints it and lays it on the front with Over.
 */
#include "ui/dialogs/StickerPeel.h"

#include <cstdlib>

#include "framework/imaging/ImNav.h"

namespace StickerPeel {

namespace {

constexpr uint32_t kPaper[3] = {(kPaperColour >> 16) & 0xFFu, (kPaperColour >> 8) & 0xFFu,
                                kPaperColour & 0xFFu};

uint32_t Channel(uint32_t pixel, int index) { return (pixel >> (16 - 8 * index)) & 0xFFu; }

// The source pixel that lies under target (row, column), 0 outside it.
uint32_t SourceAt(const CImNav& source, int row, int column) {
  if (row < 0 || column < 0 || row >= source.GetHeight() || column >= source.GetWidth()) return 0;
  return source.GetRow(row)[column];
}

}  // namespace

int Progress(int side, uint32_t elapsed) {
  // The product is taken in 64 bits so that it cannot overflow. A side of 140 after 70 ms gives
  // 140 * 70 / 280 = 35; times past 280 ms give more than the side, which lies outside DrawFrame's
  // range.
  return static_cast<int>(static_cast<int64_t>(side) * elapsed / kDurationMilliseconds);
}

uint32_t TintTowardsPaper(uint32_t pixel) {
  if ((pixel & 0xFFFFFFu) == kPaperColour) return pixel;
  uint32_t tinted = pixel & 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const int v = static_cast<int>(Channel(pixel, c));
    const int t = static_cast<int>(kPaper[c]);
    // Scaling the distance rounds the step down in both directions: 0 towards 200 moves by 141,
    // and 255 towards 200 moves by 38 to 217.
    const int step = (std::abs(t - v) * 181) >> 8;
    tinted |= static_cast<uint32_t>(v < t ? v + step : v - step) << (16 - 8 * c);
  }
  return tinted;
}

uint32_t Over(uint32_t top, uint32_t under) {
  const uint32_t topAlpha = top >> 24;
  const uint32_t underAlpha = under >> 24;
  if (underAlpha == 0xFFu) {
    // Over an opaque pixel the 16-bit form is this 8-bit interpolation.
    const uint32_t f = (topAlpha * 4227199u) >> 22;
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const uint32_t mixed = (Channel(under, c) * (256 - f) + Channel(top, c) * f + 127) >> 8;
      out |= mixed << (16 - 8 * c);
    }
    return out;
  }
  const uint64_t a = topAlpha * 257u;
  const uint64_t b = underAlpha * 257u * (65535u - a) / 65535u;
  const uint64_t alpha = a + b;
  // Two clear pixels would otherwise divide by zero below.
  if (alpha == 0) return 0;
  uint32_t out = static_cast<uint32_t>((alpha + 128) / 257) << 24;
  for (int c = 0; c < 3; ++c) {
    const uint64_t mixed = (Channel(top, c) * a + Channel(under, c) * b + alpha / 2) / alpha;
    out |= static_cast<uint32_t>(mixed) << (16 - 8 * c);
  }
  return out;
}

void DrawFrame(const CImNav& target, const CImNav& source, int progress) {
  const int w = target.GetWidth();
  const int h = target.GetHeight();
  const int sw = source.GetWidth();
  const int sh = source.GetHeight();
  const int p = progress;
  for (int r = 0; r < h; ++r) {
    uint32_t* row = target.GetRow(r);
    const int sourceRow = r + sh - h;
    for (int c = 0; c < w; ++c) {
      const uint32_t front = SourceAt(source, sourceRow, c + sw - w);
      // With 10 x 10 images and progress 4, rows and columns below 5 keep the front, (9, 9) lies
      // past the fold and is cleared, and (7, 8) shows the tinted source pixel (9, 8) over its own
      // front.
      if (r < h - p - 1 || c < w - p - 1) {
        row[c] = front;
      } else if (c > w + h - p - r - 1) {
        row[c] = 0;
      } else {
        const uint32_t back = SourceAt(source, sh + w + 1 - c - p, sw + h - r - p - 1);
        row[c] = back ? Over(TintTowardsPaper(back), front) : front;
      }
    }
  }
}

}  // namespace StickerPeel
