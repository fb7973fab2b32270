/*
 * Overwrites an 8-bit or 32-bit image with one colour whose alpha falls off at the edges and round
 * the flagged corners. The image call binds a navigator and hands it on; a painter then goes row
 * by row, picks a plain or a corner path for the row, works out a coverage for each pixel and lets
 * a single write step turn it into bytes. Nothing is blended with the earlier contents.
 */
#include "framework/imaging/RoundedRectFill.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/ImagePairChecks.h"

namespace {

constexpr uint32_t kTopCorners = kRoundedCornerTopLeft | kRoundedCornerTopRight;
constexpr uint32_t kBottomCorners = kRoundedCornerBottomLeft | kRoundedCornerBottomRight;

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// How one pixel is written: in the colour itself, cleared, or with a
// coverage at a margin of a plain row or in a corner row, which the 32-bit
// form scales in two different ways.
enum class Paint { kFull, kClear, kMargin, kCorner };

class RoundedRectPainter {
 public:
  RoundedRectPainter(CImNavBase& nav, float radius, uint32_t colour, uint32_t flags, float margin)
      : m_nav(nav),
        m_radius(radius),
        m_colour(colour),
        m_flags(flags),
        m_margin(margin),
        m_width(static_cast<float>(nav.GetWidth())),
        m_height(static_cast<float>(nav.GetHeight())) {}

  void PaintRow(int y) {
    const float fy = static_cast<float>(y);
    // Rows farther than this from the edges with flagged corners skip the corner arithmetic and
    // take the column fade only. With corners flagged at top and bottom, radius 8, margin 0 and
    // height 100, reach is 10 and rows 11 to 88 are plain.
    const float reach = m_radius + m_margin + 2.0f;
    const bool plain = (!(m_flags & kTopCorners) || fy > reach) &&
                       (!(m_flags & kBottomCorners) || fy < (m_height - 1.0f) - reach);
    for (int x = 0; x < m_nav.GetWidth(); ++x) {
      if (plain)
        PaintPlainPixel(x, y);
      else
        PaintCornerPixel(x, y);
    }
  }

 private:
  // The fade is one pixel wide. With a margin of 1.5 and a width of 100, columns 0, 1 and 2 get 0,
  // 0.5 and 1, and columns 97, 98 and 99 get 1, 0.5 and 0.
  float ColumnCoverage(float fx) const {
    return Unit(fx - m_margin + 1.0f) * Unit(m_width - m_margin - fx);
  }

  void PaintPlainPixel(int x, int y) {
    const float fx = static_cast<float>(x);
    if (m_margin > 0.0f && (fx < m_margin + 1.0f || fx > (m_width - 1.0f) - m_margin)) {
      Write(x, y, Paint::kMargin, ColumnCoverage(fx));
    } else {
      Write(x, y, Paint::kFull, 1.0f);
    }
  }

  // The row's own fade times the column's, then each flagged corner the
  // pixel lies in, top before bottom, left before right: beyond radius + 1
  // from the corner's centre the pixel is cleared, between radius and
  // radius + 1 it fades.
  void PaintCornerPixel(int x, int y) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float rowCoverage = Unit(fy - m_margin + 1.0f) * Unit(m_height - m_margin - fy);
    float coverage = ColumnCoverage(fx) * rowCoverage;
    // Each of these offsets is positive on the outer side of the corner's centre, towards the edge
    // of the image.
    const float dyTop = m_margin + m_radius - fy;
    const float dyBottom = fy - ((m_height - 1.0f) - m_radius) + m_margin;
    const float dxLeft = m_margin + m_radius - fx;
    const float dxRight = fx - ((m_width - 1.0f) - m_radius - m_margin);
    struct Corner {
      uint32_t flag;
      float dy;
      float dx;
      float dxLimit;
    };
    const Corner corners[] = {{kRoundedCornerTopLeft, dyTop, dxLeft, 0.0f},
                              {kRoundedCornerTopRight, dyTop, dxRight, -1.0f},
                              {kRoundedCornerBottomLeft, dyBottom, dxLeft, -1.0f},
                              {kRoundedCornerBottomRight, dyBottom, dxRight, -1.0f}};
    // Squares are compared so that only fading pixels need a root. With radius 10, offsets 8 and 7
    // give 113, between 100 and 121, and the coverage is multiplied by 11 - 10.63 = 0.37.
    const float outer = (m_radius + 1.0f) * (m_radius + 1.0f);
    for (const Corner& corner : corners) {
      if (!(m_flags & corner.flag) || corner.dy < -1.0f || corner.dx < corner.dxLimit) continue;
      const float distance = corner.dx * corner.dx + corner.dy * corner.dy;
      if (distance > outer) {
        Write(x, y, Paint::kClear, 0.0f);
        return;
      }
      if (distance > m_radius * m_radius) coverage *= m_radius + 1.0f - std::sqrt(distance);
    }
    Write(x, y, Paint::kCorner, coverage);
  }

  void Write(int x, int y, Paint paint, float coverage) {
    coverage = Unit(coverage);
    const uint32_t alpha = m_colour >> 24;
    uint8_t* row = m_nav.GetRowBytesAt(y);
    if (m_nav.GetBytesPerElement() == 1) {
      uint32_t value = 0;
      if (paint == Paint::kFull)
        value = alpha;
      else if (paint != Paint::kClear)
        value = static_cast<uint32_t>(
            std::min(255, RoundHalfEvenToInt(static_cast<float>(alpha) * coverage)));
      row[x] = static_cast<uint8_t>(value);
      return;
    }
    uint32_t pixel = m_colour;
    if (paint == Paint::kClear) {
      pixel = 0;
    } else if (paint == Paint::kMargin) {
      // The coverage becomes a 24-bit fraction. Even 255 * 16777216 fits 32 bits, so the product
      // cannot wrap. Alpha 255 at coverage 0.5 gives 127, cut off from 127.5.
      const uint32_t scaled = static_cast<uint32_t>(RoundHalfEvenToInt(coverage * 16777216.0f));
      pixel = ((alpha * scaled) >> 24) << 24 | (m_colour & 0xFFFFFFu);
    } else if (paint == Paint::kCorner) {
      // k + 1 runs from 1 to 256, so full coverage keeps the alpha exactly and zero coverage gives
      // alpha 0. Alpha 255 at coverage 0.5 has k = 128 and gives 128, one more than the margin
      // form.
      const uint32_t k =
          static_cast<uint32_t>(std::min(255, RoundHalfEvenToInt(255.0f * coverage)));
      pixel = (((k + 1) * (m_colour >> 8)) >> 24) << 24 | (m_colour & 0xFFFFFFu);
    }
    reinterpret_cast<uint32_t*>(row)[x] = pixel;
  }

  CImNavBase& m_nav;
  float m_radius;
  uint32_t m_colour;
  uint32_t m_flags;
  float m_margin;
  float m_width;
  float m_height;
};

}  // namespace

int FillRoundedRect(CImageBase* image, float radius, uint32_t colour, uint32_t cornerFlags,
                    float margin) {
  if (!HasPlainPixelBuffer(image)) return kResultBadParameter;
  CImNavBase nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  return FillRoundedRectNav(&nav, radius, colour, cornerFlags, margin);
}

int FillRoundedRectNav(CImNavBase* nav, float radius, uint32_t colour, uint32_t cornerFlags,
                       float margin) {
  if (!nav || !nav->IsValid() || !nav->GetPixelBytes()) return kResultBadParameter;
  const int bytes = nav->GetBytesPerElement();
  // Other pixel sizes count as success with nothing written.
  if (bytes != 1 && bytes != 4) return kResultSuccess;
  RoundedRectPainter painter(*nav, radius, colour, cornerFlags, margin);
  for (int y = 0; y < nav->GetHeight(); ++y) painter.PaintRow(y);
  return kResultSuccess;
}
