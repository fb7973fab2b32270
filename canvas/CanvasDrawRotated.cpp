// The view drawn under any rotation (with the flips): every window pixel
// is mapped back to the composite in 16.16 fixed point and laid over the
// window background and the canvas's drop shadow.
#include <cmath>
#include <cstdint>

#include "canvas/Canvas.h"
#include "canvas/ViewPixels.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"

using namespace view_pixels;

namespace {

// Walks the target row by row while two fixed-point positions advance beside it, one in the
// composite and one in the shadow profiles. The composite position yields a sample, from a
// bilinear blend or, far out, from a box average, whose alpha tells how much of the window pixel
// the canvas covers. Background and shadow are worked out only where that alpha is below 255, and
// the sample is then laid over them. This is what smooths the slanted edges. The value here stands
// for no coverage: alpha zero.
constexpr PixelARGB kEmptySample = 0x00FFFFFFu;
constexpr float kAreaAverageZoom = 0.5001f;

PixelARGB ScaleAlpha(PixelARGB p, uint32_t numerator) {
  // Colour stays as it is and alpha alone shrinks, so the pixel is not premultiplied. A numerator
  // of 256 keeps alpha whole; 128 turns 255 into 127.
  return (p & 0x00FFFFFFu) | (((Alpha(p) * numerator) >> 8) << 24);
}

// Two pixels along the ring: equal colours mix their alpha only, rounded;
// different ones every channel, truncated.
PixelARGB RingMix(PixelARGB a, PixelARGB b, uint32_t w) {
  if ((a & 0x00FFFFFFu) == (b & 0x00FFFFFFu))
    return (a & 0x00FFFFFFu) | (LerpChannel(Alpha(a), Alpha(b), w) << 24);
  PixelARGB out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int p = static_cast<int>(ChannelAt(a, shift));
    const int q = static_cast<int>(ChannelAt(b, shift));
    // The difference must be signed, as q may be below p. The shift rounds down: 11 toward 10 at
    // weight 128 gives -128 >> 8 = -1, hence 10.
    out |= static_cast<uint32_t>(p + (((q - p) * static_cast<int>(w)) >> 8)) << shift;
  }
  return out;
}

// The composite sampled bilinearly at (x, y) in 16.16 pixel positions,
// the outermost ring of half-covered pixels anti-aliased.
class CBilinearSource {
 public:
  // The navigator is held by reference and must outlive this object.
  CBilinearSource(const CImNav& image, int smooth) : m_image(image), m_smooth(smooth) {}

  PixelARGB Sample(int64_t x, int64_t y) const {
    const int w = m_image.GetWidth();
    const int h = m_image.GetHeight();
    const int64_t ix = x >> 16;
    const int64_t iy = y >> 16;
    // Index -1 is let through because such a position lies between the outside and pixel 0. The
    // shift floors negatives, so x = -0.25 has index -1 and fraction 0xC000.
    if (ix < -1 || iy < -1 || ix > w - 1 || iy > h - 1) return 0;
    uint32_t fx = static_cast<uint32_t>(x & 0xFFFF);
    uint32_t fy = static_cast<uint32_t>(y & 0xFFFF);
    if (m_smooth) {
      fx = Smoothstep16(fx);
      fy = Smoothstep16(fy);
    }
    const uint32_t wx = WeightOf(fx >> 8);
    const uint32_t wy = WeightOf(fy >> 8);
    // Inside means that the pixel at ix + 1 exists too, which the two-by-two read below needs.
    const bool insideX = ix >= 0 && ix < w - 1;
    const bool insideY = iy >= 0 && iy < h - 1;
    const int cx = static_cast<int>(ix);
    const int cy = static_cast<int>(iy);
    if (insideX && insideY) {
      const PixelARGB* r0 = m_image.GetRow(cy) + cx;
      const PixelARGB* r1 = m_image.GetRow(cy + 1) + cx;
      return LerpPixel(LerpPixel(r0[0], r0[1], wx), LerpPixel(r1[0], r1[1], wx), wy);
    }
    if (insideY) {
      const int column = ix < 0 ? 0 : w - 1;
      // Coverage grows inward from the left edge and falls off past the last column. Without
      // smoothing, x = -0.25 gives 192 + 1 = 193 of 256, and a quarter past the last column gives
      // 256 - 64 = 192.
      const uint32_t cover = ix < 0 ? (fx >> 8) + 1 : 256 - (fx >> 8);
      const PixelARGB p = RingMix(m_image.GetRow(cy)[column], m_image.GetRow(cy + 1)[column], wy);
      return ScaleAlpha(p, cover);
    }
    if (insideX) {
      const int row = iy < 0 ? 0 : h - 1;
      const uint32_t cover = iy < 0 ? (fy >> 8) + 1 : 256 - (fy >> 8);
      const PixelARGB* r = m_image.GetRow(row) + cx;
      return ScaleAlpha(RingMix(r[0], r[1], wx), cover);
    }
    // A corner: the part of the pixel that lies inside both edges.
    const uint64_t kx = ix < 0 ? fx : 0xFFFFu - fx;
    const uint64_t ky = iy < 0 ? fy : 0xFFFFu - fy;
    const PixelARGB corner = m_image.GetRow(iy < 0 ? 0 : h - 1)[ix < 0 ? 0 : w - 1];
    // Half covered both ways, 0x8000 * 0x8000 >> 24 is 64, so 65 of 256 remains. The added one
    // lets full cover reach 256.
    return ScaleAlpha(corner, 1 + static_cast<uint32_t>((kx * ky) >> 24));
  }

 private:
  const CImNav& m_image;
  int m_smooth;
};

// The box of composite pixels a window pixel covers, averaged by alpha;
// boxes over the edge grow transparent.
PixelARGB AreaSample(const CImNav& image, int64_t x, int64_t y, int64_t step) {
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  const int64_t x0 = x >> 16;
  const int64_t x1 = (x + step) >> 16;
  const int64_t y0 = y >> 16;
  const int64_t y1 = (y + step) >> 16;
  if (x0 > w - 1 || x1 < 1 || y0 > h - 1 || y1 < 1) return kEmptySample;
  // The area counts the whole box, including cells off the image, while the loops below sum only
  // those on it. An opaque two-by-two box with one column outside has sumA = 510, and 510 / 4
  // gives alpha 127.
  const int64_t area = (x1 - x0) * (y1 - y0);
  if (area <= 0) return kEmptySample;
  uint64_t sumA = 0;
  uint64_t sums[3] = {0, 0, 0};
  for (int64_t r = std::max<int64_t>(0, y0); r < std::min<int64_t>(h, y1); ++r) {
    const PixelARGB* row = image.GetRow(static_cast<int>(r));
    for (int64_t c = std::max<int64_t>(0, x0); c < std::min<int64_t>(w, x1); ++c) {
      const PixelARGB p = row[c];
      const uint64_t a = Alpha(p);
      sumA += a;
      for (int k = 0; k < 3; ++k) sums[k] += ChannelAt(p, 8 * k) * a;
    }
  }
  if (sumA == 0) return kEmptySample;
  PixelARGB out = static_cast<uint32_t>(sumA / static_cast<uint64_t>(area)) << 24;
  // Colours were weighted by alpha and are divided by its sum, so transparent cells don't tint the
  // result.
  for (int k = 0; k < 3; ++k) out |= static_cast<uint32_t>(sums[k] / sumA) << (8 * k);
  return out;
}

int64_t Fixed(double value) { return static_cast<int64_t>(std::llround(value * 65536.0)); }

}  // namespace

int CCanvas::DrawCompositeRotated(const tCRect& rect, CImage* target) {
  CImNav out(target, &rect);
  CImNav source(compositeImage.get());
  if (!out.IsValid() || !source.IsValid()) return kResultOutOfMemory;
  const CBackdrop* backdrop = GetViewBackdrop();
  const PixelARGB colour =
      (backdrop ? backdrop->GetBackground() : CBackdrop::kDefaultBackground) | 0xFF000000u;
  CImage* tiles = backdrop ? backdrop->GetBackgroundImage() : nullptr;
  CImNav tileNav(tiles);
  const tCPoint origin = target->GetOrigin();
  CTiledBackground background(tiles ? &tileNav : nullptr, rect.left + origin.x,
                              rect.top + origin.y);

  // Window pixel centres mapped back through the view: the inverse of
  // CanvasToWindow, so that what is drawn under a point is what the pen
  // paints there.
  const double theta = -static_cast<double>(ViewAngle());
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const tCPointF local = RotationCentre();
  const double cx = viewRect.left + local.x;
  const double cy = viewRect.top + local.y;
  const double w = width;
  const double h = height;
  // Composite movement for one window pixel to the right. At 90 degrees and zoom 2 it is (0,
  // -0.5): moving right in the window climbs half a composite pixel.
  const double colX = c / zoom, colY = s / zoom;
  const double signX = flipHorizontal ? -1.0 : 1.0;
  const double signY = flipVertical ? -1.0 : 1.0;
  // Each row starts from its own exact position, so that bands of a
  // rectangle draw what the rectangle drawn whole does.
  const auto rowStart = [&](int row, int64_t* x, int64_t* y) {
    const double px = rect.left + 0.5 - cx;
    const double py = row + 0.5 - cy;
    // The rotation centre is in zoomed view pixels, so it is added back before dividing by the
    // zoom. Flips follow in composite units: with w = 100, ux = 0.5 becomes 99.5, and after the
    // half-pixel shift samples pixel 99.
    double ux = (local.x + c * px - s * py) / zoom;
    double uy = (local.y + s * px + c * py) / zoom;
    if (flipHorizontal) ux = w - ux;
    if (flipVertical) uy = h - uy;
    *x = Fixed(ux - 0.5);
    *y = Fixed(uy - 0.5);
  };
  // Flips reverse the step as well as the start. Rounding costs at most half a 1/65536 per pixel,
  // about 0.03 pixel across 4096 columns.
  const int64_t stepX = Fixed(signX * colX), stepY = Fixed(signY * colY);

  // The shadow's profiles in window pixels, unzoomed.
  const int m = TruncateToInt(2.4f * shadowSize);
  const tCPoint viewSize = viewRect.Size();
  const auto shadowStart = [&](int row, int64_t* x, int64_t* y) {
    // The offset is taken off before turning, so the shadow falls in the same window direction at
    // any angle. The rotation centre lands at half the view size plus the margin m; a shadow size
    // of 10 makes m = 24.
    const double sx = rect.left - shadowOffset.x - cx;
    const double sy = row - shadowOffset.y - cy;
    *x = Fixed(c * sx - s * sy + viewSize.x / 2.0 + m);
    *y = Fixed(s * sx + c * sy + viewSize.y / 2.0 + m);
  };
  const int64_t shadowColX = Fixed(c), shadowColY = Fixed(s);
  const int profileW = shadowProfileX.GetSize();
  const int profileH = shadowProfileY.GetSize();
  const uint32_t* profileX = shadowProfileX.GetBuffer();
  const uint32_t* profileY = shadowProfileY.GetBuffer();

  const bool areaAverage = zoom <= kAreaAverageZoom;
  const int64_t boxStep = RoundHalfEvenToInt(65536.0f / zoom);
  // Smoothing of the weights is left out while the view is being dragged.
  const CBilinearSource bilinear(source, viewDragActive ? 0 : 1);

  for (int j = 0; j < out.GetHeight(); ++j) {
    PixelARGB* row = out.GetRow(j);
    const PixelARGB* tileRow = background.RowStart();
    int64_t x = 0, y = 0;
    rowStart(rect.top + j, &x, &y);
    int64_t shX = 0, shY = 0;
    shadowStart(rect.top + j, &shX, &shY);
    for (int i = 0; i < out.GetWidth(); ++i) {
      const PixelARGB sample =
          areaAverage ? AreaSample(source, x, y, boxStep) : bilinear.Sample(x, y);
      // Advanced even when the sample hides the background, or the tiles would slip out of step
      // after an opaque stretch.
      const PixelARGB* tile = background.Next(tileRow);
      if (Alpha(sample) == 255) {
        row[i] = sample;
      } else {
        PixelARGB under = Background(colour, tile);
        const int64_t ix = shX >> 16;
        const int64_t iy = shY >> 16;
        // The last entry is excluded because the interpolation reads the one after ix and iy.
        if (profileX && profileY && ix >= 0 && ix < profileW - 1 && iy >= 0 && iy < profileH - 1) {
          const uint64_t ax =
              LerpProfile(profileX[ix], profileX[ix + 1], static_cast<uint32_t>((shX >> 8) & 0xFF));
          const uint64_t ay =
              LerpProfile(profileY[iy], profileY[iy + 1], static_cast<uint32_t>((shY >> 8) & 0xFF));
          under = Shaded(under, shadowColour, static_cast<uint32_t>((ax * ay) >> 24));
        }
        row[i] = Over(under, sample);
      }
      // All four positions advance for every pixel, opaque or not, since the next pixel builds on
      // them.
      x += stepX;
      y += stepY;
      shX += shadowColX;
      shY += shadowColY;
    }
    background.NextRow();
  }
  return kResultSuccess;
}
