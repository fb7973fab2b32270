/*
 * Fills an image with one colour, lays bands of the border colour over it and cuts the chosen
 * corners to quarter circles. RenderRoundedRect opens a navigator on the image and hands it to
 * CPainter, whose steps overpaint one another in a fixed order: fill, top band, bottom band, side
 * bands, corners. The corners come last because they redraw the border as a ring over the straight
 * bands and then scale down the alpha found there. Fractional lengths are smoothed by mixing the
 * two colours in proportion to the part covered.
 */
#include "framework/widgets/RoundedRectRendering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/base/Geometry.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/PixelMix.h"

namespace {

int Floor(float value) { return TruncateToInt(std::floor(value)); }

// The 8-bit weight of a fraction of a pixel.
int Weight(float fraction) { return RoundHalfEvenToInt(fraction * 255); }

// Keeps references to the navigator and the look, so both must outlive it; the size is read once,
// at construction.
class CPainter {
 public:
  CPainter(CImNav& nav, const SRoundedRectLook& look)
      : m_nav(nav), m_look(look), m_width(nav.GetWidth()), m_height(nav.GetHeight()) {}

  void Paint() {
    m_nav.Fill(m_look.fillColour);
    const float top = PaintTopBand();
    if (m_look.borderWidth > 0) {
      const float bottom = FloatMax(m_height - m_look.borderWidth, top);
      PaintBottomBand(bottom);
      PaintSideBands(Floor(top), Floor(bottom));
    }
    if (m_look.HasRoundedCorners()) PaintCorners();
  }

 private:
  PixelARGB& At(int x, int y) { return m_nav.GetRow(y)[x]; }

  // Rows outside the image are never written.
  void FillRows(int first, int last, PixelARGB colour) {
    for (int y = std::max(first, 0); y <= std::min(last, m_height - 1); ++y)
      std::fill(m_nav.GetRow(y), m_nav.GetRow(y) + m_width, colour);
  }
  void FillRow(int y, PixelARGB colour) { FillRows(y, y, colour); }

  // The band's lower edge.
  float PaintTopBand() {
    const float border = m_look.borderWidth;
    // The cap leaves two rows between this band and the bottom border; in a very low image the
    // result can be zero or negative, and nothing is painted. With height 100, border 2 and bar
    // 20.5 the edge is 20.5: rows 0 to 19 are solid and row 20 gets weight 128.
    const float top = FloatMin(FloatMax(border, m_look.topBarHeight), m_height - 2 - border);
    if (top > 0) {
      const int whole = Floor(top);
      FillRows(0, whole - 1, m_look.borderColour);
      FillRow(whole, MixPremultiplied(m_look.fillColour, m_look.borderColour, Weight(top - whole)));
    }
    return top;
  }

  void PaintBottomBand(float bottom) {
    const int whole = Floor(bottom);
    FillRows(whole + 1, m_height - 1, m_look.borderColour);
    // The covered part is the lower one here: at height 100 and border 2.25 the edge is 97.75, so
    // row 97 gets weight 64.
    FillRow(whole, MixPremultiplied(m_look.fillColour, m_look.borderColour,
                                    Weight(static_cast<float>(whole) + 1 - bottom)));
  }

  void PaintSideBands(int firstRow, int lastRow) {
    const float border = m_look.borderWidth;
    const int b = std::max(0, std::min(Floor(border), m_width - 2));
    // False once the two borders come within a pixel of each other. It also keeps the weight a
    // true fraction: b is clamped down only when the border reaches width - 1, and then this test
    // fails.
    const bool edgeMix = m_width - 1 - border > border;
    const int weight = Weight(border - static_cast<float>(b));
    for (int y = std::max(firstRow, 0); y <= std::min(lastRow, m_height - 1); ++y) {
      PixelARGB* row = m_nav.GetRow(y);
      std::fill(row, row + b, m_look.borderColour);
      std::fill(row + m_width - b, row + m_width, m_look.borderColour);
      if (edgeMix)
        row[b] = row[m_width - 1 - b] = MixPremultiplied(row[b], m_look.borderColour, weight);
    }
  }

  // The colour inside the border ring on the given row: the fill, or the
  // top bar's where the bar is thicker than the border.
  PixelARGB InteriorColour(int row) const {
    const float bar = m_look.topBarHeight;
    if (!(m_look.borderWidth < bar)) return m_look.fillColour;
    const int whole = Floor(bar);
    if (row < whole) return m_look.borderColour;
    if (row == whole)
      return MixPremultiplied(m_look.fillColour, m_look.borderColour, Weight(bar - whole));
    return m_look.fillColour;
  }

  void PaintCorners() {
    const float r = m_look.radius;
    const float border = m_look.borderWidth;
    // The circle's whole pixels and two more, within half the image.
    const int n = static_cast<int>(std::min(TruncateToInt(std::floor(r)) + int64_t{2},
                                            int64_t{std::min(m_width, m_height) / 2}));
    const bool ring = border > 0 && border < r;
    const float inner = FloatMax(0.0f, r - border);
    for (int k = 0; k <= n; ++k) {
      for (int j = 0; j <= n; ++j) {
        // Offsets from the circle's centre, held at zero past it, so pixels along the straight
        // edges have d no larger than r and keep their alpha.
        const float dx = FloatMax(0.0f, r - static_cast<float>(j));
        const float dy = FloatMax(0.0f, r - static_cast<float>(k));
        const float d = std::sqrt(dx * dx + dy * dy);
        const struct {
          int bit, x, y;
        } mirrors[] = {
            {SRoundedRectLook::kTopLeft, j, k},
            {SRoundedRectLook::kTopRight, m_width - 1 - j, k},
            {SRoundedRectLook::kBottomLeft, j, m_height - 1 - k},
            {SRoundedRectLook::kBottomRight, m_width - 1 - j, m_height - 1 - k},
        };
        for (const auto& corner : mirrors) {
          if (!(m_look.corners & corner.bit)) continue;
          PixelARGB& pixel = At(corner.x, corner.y);
          // With radius 20, pixel (0, 0) is 28.3 from the centre and is cleared; (5, 6) is 20.52
          // away and has its alpha scaled by 123.
          if (d > r + 1) {
            pixel = 0;
            continue;
          }
          // The ring must go in before the alpha is scaled, or it would bring back opaque pixels
          // at the rim.
          if (ring) pixel = RingColour(d, inner, InteriorColour(corner.y));
          if (d > r) pixel = WithColourAlphaScaled(pixel, Weight(r + 1 - d));
        }
      }
    }
  }

  PixelARGB RingColour(float d, float inner, PixelARGB interior) const {
    // With radius 20 and border 3 the inner edge is 17; at d = 17.25 the interior weighs 255 - 64
    // = 191.
    if (d < inner) return interior;
    if (d <= inner + 1)
      return MixPremultiplied(m_look.borderColour, interior, 255 - Weight(d - inner));
    return m_look.borderColour;
  }

  CImNav& m_nav;
  const SRoundedRectLook& m_look;
  const int m_width;
  const int m_height;
};

}  // namespace

int RenderRoundedRect(CImage* image, const SRoundedRectLook& look) {
  if (!image) return kResultSuccess;
  if (image->GetWidth() <= 0 || image->GetHeight() <= 0) return kResultSuccess;
  CImNav nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  CPainter(nav, look).Paint();
  return kResultSuccess;
}
