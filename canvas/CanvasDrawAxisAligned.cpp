// The view drawn without rotation: the window background with the drop
// shadow around the view, and inside it the composite copied, bilinearly
// zoomed or box-averaged, mirrored as the flips say.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/ViewPixels.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Backdrop.h"

using namespace view_pixels;

namespace {

// Splits the asked rectangle into the parts outside the view, which get background and shadow, and
// the part inside, which gets composite pixels alone. The zoom picks one of three paths: a
// straight copy at exactly 1, a two-by-two blend above the threshold here, and a box average at or
// below it. Positions are counted from the view's corner and not from the rectangle's, so
// neighbouring rectangles drawn separately sample alike. Flips are applied to the source position,
// while the target is filled left to right and top to bottom.
constexpr float kAreaAverageZoom = 0.5001f;

// The smooth weight of a 16-bit fraction as an 8-bit amount.
uint32_t SmoothAmount(uint32_t t) {
  // Computes 3t² - 2t³ in fixed point: 0x8000 gives a square of 0x4000, times 0x20000 is 2^31, and
  // the shift by 24 leaves 128. 0x4000 gives 40, and 0xFFFF gives 255.
  const uint64_t square = (static_cast<uint64_t>(t) * t) >> 16;
  return static_cast<uint32_t>((square * (0x30000u - 2u * t)) >> 24);
}

// A 16.16 position on an axis of n pixels: the left pixel of the pair and
// the fraction toward the right one, clamped to the image.
void SplitPosition(int64_t position, int n, int* index, uint32_t* fraction) {
  const int64_t whole = position >> 16;
  // The clamped ends still name a pair inside the image: with n = 100, position 99.5 becomes index
  // 98 with fraction 0xFFFF, so nearly all the weight falls on pixel 99. With one pixel there is
  // no pair, and callers must limit index + 1 themselves.
  if (n < 2 || whole < 0) {
    *index = 0;
    *fraction = 0;
  } else if (whole >= n - 1) {
    *index = n - 2;
    *fraction = 0xFFFF;
  } else {
    *index = static_cast<int>(whole);
    *fraction = static_cast<uint32_t>(position & 0xFFFF);
  }
}

}  // namespace

int CCanvas::DrawBackground(const tCRect& part, CImage* target) {
  const CBackdrop* backdrop = GetViewBackdrop();
  const PixelARGB colour =
      (backdrop ? backdrop->GetBackground() : CBackdrop::kDefaultBackground) | 0xFF000000u;
  CImage* tiles = backdrop ? backdrop->GetBackgroundImage() : nullptr;
  CImNav tileNav(tiles);
  const tCPoint origin = target->GetOrigin();
  CImNav out(target, &part);
  if (!out.IsValid()) return kResultOutOfMemory;
  // The tiles are phased by target position, part plus origin, so that the separate strips around
  // the view join without a seam.
  CTiledBackground background(tiles ? &tileNav : nullptr, part.left + origin.x,
                              part.top + origin.y);
  for (int j = 0; j < out.GetHeight(); ++j) {
    PixelARGB* row = out.GetRow(j);
    const PixelARGB* tileRow = background.RowStart();
    const int y = part.top + j;
    const int py = y - shadowRect.top;
    // The vertical tests are settled once per row. The X buffer is tested here too, because the
    // inner loop reads it without a further check.
    const bool shadowRow = py >= 0 && py < shadowProfileY.GetSize() && y < shadowRect.bottom &&
                           shadowProfileX.GetBuffer();
    for (int i = 0; i < out.GetWidth(); ++i) {
      PixelARGB pixel = Background(colour, background.Next(tileRow));
      const int px = part.left + i - shadowRect.left;
      if (shadowRow && px >= 0 && px < shadowProfileX.GetSize()) {
        // The shadow is the product of a column and a row profile, so no two-dimensional mask is
        // kept. Two entries of 0x8000 give 2^30 >> 24 = 64, a quarter of the 256 scale; the 64-bit
        // product keeps large entries from overflowing.
        const uint64_t o = (static_cast<uint64_t>(shadowProfileY.GetBuffer()[py]) *
                            shadowProfileX.GetBuffer()[px]) >>
                           24;
        pixel = Shaded(pixel, shadowColour, static_cast<uint32_t>(o));
      }
      row[i] = pixel;
    }
    background.NextRow();
  }
  return kResultSuccess;
}

int CCanvas::DrawCompositeAxisAligned(const tCRect& rect, CImage* target) {
  // Around the view: the background, shaded where the shadow reaches.
  tCRect around[4];
  const int parts = SubtractRect(rect, viewRect, around);
  for (int k = 0; k < parts; ++k)
    if (const int drawn = DrawBackground(around[k], target)) return drawn;

  // A rectangle wholly outside the view is finished once its background is drawn.
  const tCRect inner = IntersectRects(rect, viewRect);
  if (RectIsEmptyOrInverted(inner)) return kResultSuccess;
  CImNav out(target, &inner);
  CImNav source(compositeImage.get());
  if (!out.IsValid() || !source.IsValid()) return kResultOutOfMemory;
  const int w = source.GetWidth();
  const int h = source.GetHeight();
  const int left = inner.left - viewRect.left;
  const int top = inner.top - viewRect.top;

  if (zoom == 1.0f) {
    for (int j = 0; j < out.GetHeight(); ++j) {
      const int v = top + j;
      const int sy = flipVertical ? h - 1 - v : v;
      PixelARGB* row = out.GetRow(j);
      // Rows and columns beyond the composite are skipped, so those target pixels keep what they
      // held.
      if (sy < 0 || sy >= h) continue;
      const PixelARGB* from = source.GetRow(sy);
      for (int i = 0; i < out.GetWidth(); ++i) {
        const int u = left + i;
        const int sx = flipHorizontal ? w - 1 - u : u;
        if (sx >= 0 && sx < w) row[i] = from[sx];
      }
    }
    return kResultSuccess;
  }

  if (zoom > kAreaAverageZoom) {
    // Composite distance per window pixel in 16.16: at zoom 2 it is 32768, so window column 3 lies
    // at 98304, which is composite position 1.5.
    const double perPixel = 65536.0 / zoom;
    // Every row samples the same columns with the same weights.
    struct SColumn {
      int left;
      int right;
      uint32_t weight;
    };
    std::vector<SColumn> columns(static_cast<size_t>(out.GetWidth()));
    for (int i = 0; i < out.GetWidth(); ++i) {
      // Multiplied out from the view's edge for each column, not accumulated, so rounding doesn't
      // build up along the row.
      int64_t x = static_cast<int64_t>((left + i) * perPixel);
      // Mirrored about the last pixel: with w = 100 at zoom 2, column 0 maps to 99.0 and column
      // 199 to -0.5, which SplitPosition clamps to pixel 0.
      if (flipHorizontal) x = (static_cast<int64_t>(w - 1) << 16) - x;
      int ix = 0;
      uint32_t fx = 0;
      SplitPosition(x, w, &ix, &fx);
      columns[static_cast<size_t>(i)] = {ix, std::min(ix + 1, w - 1), WeightOf(SmoothAmount(fx))};
    }
    for (int j = 0; j < out.GetHeight(); ++j) {
      int64_t y = static_cast<int64_t>((top + j) * perPixel);
      if (flipVertical) y = (static_cast<int64_t>(h - 1) << 16) - y;
      int iy = 0;
      uint32_t fy = 0;
      SplitPosition(y, h, &iy, &fy);
      const PixelARGB* r0 = source.GetRow(iy);
      const PixelARGB* r1 = source.GetRow(std::min(iy + 1, h - 1));
      const uint32_t wy = WeightOf(SmoothAmount(fy));
      PixelARGB* row = out.GetRow(j);
      for (int i = 0; i < out.GetWidth(); ++i) {
        const SColumn& c = columns[static_cast<size_t>(i)];
        row[i] = LerpPixel(LerpPixel(r0[c.left], r0[c.right], c.weight),
                           LerpPixel(r1[c.left], r1[c.right], c.weight), wy);
      }
    }
    return kResultSuccess;
  }

  // Far out every window pixel averages the box of cells it covers.
  const int64_t step = RoundHalfEvenToInt(65536.0f / zoom);
  // Neighbouring boxes share a border, so no cell is counted twice or missed between them. At zoom
  // 0.4 the step is 163840 (2.5 cells): v = 0 covers cells 0 to 1 and v = 1 covers 2 to 4. A flip
  // swaps the ends: with n = 10 and a step of two cells, [0, 2) becomes [8, 10).
  const auto box = [&](int v, int n, int flip, int64_t* lo, int64_t* hi) {
    int64_t a = (static_cast<int64_t>(v) * step) >> 16;
    int64_t b = std::min<int64_t>(n, (static_cast<int64_t>(v + 1) * step) >> 16);
    if (flip) {
      const int64_t mirrored = n - b;
      b = n - a;
      a = mirrored;
    }
    *lo = std::max<int64_t>(0, a);
    *hi = std::min<int64_t>(n, b);
  };
  for (int j = 0; j < out.GetHeight(); ++j) {
    int64_t y0 = 0, y1 = 0;
    box(top + j, h, flipVertical, &y0, &y1);
    PixelARGB* row = out.GetRow(j);
    for (int i = 0; i < out.GetWidth(); ++i) {
      int64_t x0 = 0, x1 = 0;
      box(left + i, w, flipHorizontal, &x0, &x1);
      const int64_t area = (x1 - x0) * (y1 - y0);
      // A box clamped to nothing lies off the composite; skipping it also avoids dividing by zero.
      if (area <= 0) continue;
      uint64_t sums[3] = {0, 0, 0};
      for (int64_t r = y0; r < y1; ++r) {
        const PixelARGB* from = source.GetRow(static_cast<int>(r));
        for (int64_t c = x0; c < x1; ++c)
          for (int k = 0; k < 3; ++k) sums[k] += ChannelAt(from[c], 8 * k);
      }
      // Only the three colour channels are averaged and alpha is set to full. The division
      // truncates: 10, 20, 30 and 41 give 25.
      PixelARGB pixel = 0xFF000000u;
      for (int k = 0; k < 3; ++k)
        pixel |= static_cast<uint32_t>(sums[k] / static_cast<uint64_t>(area)) << (8 * k);
      row[i] = pixel;
    }
  }
  return kResultSuccess;
}
