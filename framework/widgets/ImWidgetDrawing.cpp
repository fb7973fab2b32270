// How an image widget draws, takes the pointer and shapes its effects.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/WidgetEffect.h"

// Refuses a span that does not fit instead of shortening it: x 98 with count 3 in an image 100
// wide reaches 101 and gives false. Callers clip across first and may use the false result to skip
// a row.
bool CImWidget::ReadImageRow(int x, int y, int count, PixelARGB* out) const {
  if (!m_image || x < 0 || y < 0 || count < 0 || x + count > m_image->GetWidth() ||
      y >= m_image->GetHeight())
    return false;
  if (CRLE* runs = m_image->GetRunLengthForm(); runs && m_image->IsCompressed()) {
    if (runs->SeekPixel(x, y)) return false;
    // Read moves on by one pixel per call, so one seek serves the whole span.
    for (int i = 0; i < count; ++i) out[i] = runs->Read();
    return true;
  }
  const tCRect row{x, y, x + count, y + 1};
  CImNav nav(m_image, &row);
  if (!nav.IsValid()) return false;
  std::memcpy(out, nav.GetRow(0), sizeof(PixelARGB) * static_cast<size_t>(count));
  return true;
}

int CImWidget::AlphaAt(tCPoint point) const {
  PixelARGB pixel = 0;
  // The -1 keeps a point outside the image apart from a fully transparent pixel, which gives 0.
  return ReadImageRow(point.x, point.y, 1, &pixel) ? static_cast<int>(pixel >> 24) : -1;
}

int CImWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  CImNav to(target, &rect);
  if (!to.IsValid()) return kResultOutOfMemory;
  if (!m_image) return CCoWidget::OnDraw(rect, target, opacity);
  // Navigator element (x, y) is this widget's point (left + x, top + y);
  // only the part over the image is drawn.
  const tCPoint origin = target->GetOrigin();
  const int left = to.GetRect().left - origin.x;
  const int top = to.GetRect().top - origin.y;
  // Clips across. With left -10, a navigator 50 wide and an image 30 wide, first is 0 and last is
  // 30, and drawing starts at navigator element 10.
  const int first = std::max(left, 0);
  const int last = std::min(left + to.GetWidth(), m_image->GetWidth());
  if (last <= first) return kResultSuccess;
  std::vector<PixelARGB> pixels(static_cast<size_t>(last - first));
  for (int y = 0; y < to.GetHeight(); ++y) {
    // This is the clipping down the image: rows above or below it cannot be read and leave the
    // target as it is.
    if (!ReadImageRow(first, top + y, last - first, pixels.data())) continue;
    PixelARGB* row = to.GetRow(y) + (first - left);
    // An opaque widget replaces the target's pixels, alpha included, and ignores the opacity.
    if (IsOpaque()) {
      std::copy(pixels.begin(), pixels.end(), row);
      continue;
    }
    for (size_t x = 0; x < pixels.size(); ++x) {
      // The pixel's alpha scaled by the opacity decides the path: 255 copies, 0 leaves the target
      // alone, and anything between is blended.
      const uint32_t weight = ScaleAlpha(pixels[x] >> 24, opacity);
      if (weight == 255) {
        row[x] = pixels[x];
      } else if (weight != 0) {
        CurrentPlotPixelCoverage(&row[x], static_cast<int>(weight), pixels[x]);
      }
    }
  }
  return kResultSuccess;
}

int CImWidget::HitTest(tCPoint point) {
  const int threshold = IsHitTestable();
  // Without a threshold every point counts, even one beside the image.
  if (threshold == 0) return 1;
  const int alpha = AlphaAt(point);
  // The test against 0 keeps points outside the image from hitting when the threshold is negative.
  return alpha >= 0 && alpha >= threshold;
}

int CImWidget::HitTestPoint(tCPoint point) {
  if (HitTest(point)) return 1;
  const int width = GetWidth();
  const int height = GetHeight();
  // A hit along the direction from the point (excluded) to the widget's edge.
  const auto hitTowards = [&](int dx, int dy) {
    // Starts one step away from the point and ends at the widget's edge; a point well outside the
    // widget ends the loop at once.
    for (tCPoint p{point.x + dx, point.y + dy}; p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
         p = {p.x + dx, p.y + dy})
      if (HitTest(p)) return true;
    return false;
  };
  constexpr int kLines[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
  // Both ends of one line must hit. The clear hole of a ring therefore counts, while a notch open
  // on one side may still count through another of the four lines.
  for (const auto& line : kLines)
    if (hitTowards(line[0], line[1]) && hitTowards(-line[0], -line[1])) return 1;
  return 0;
}

int CImWidget::BuildHitMask(CImage8* mask) {
  // A mask that cannot be written is left alone and is not an error.
  if (!mask || !mask->HasPixels() || mask->IsCompressed()) return kResultSuccess;
  const tCRect frame{0, 0, GetWidth(), GetHeight()};
  if (IsOpaque()) {
    const tCRect area = IntersectRects(frame, mask->GetBounds());
    if (RectIsEmptyOrInverted(area)) return kResultSuccess;
    CImNav8 nav(mask, &area);
    if (!nav.IsValid()) return kResultOutOfMemory;
    nav.Fill(255);
    return kResultSuccess;
  }
  const tCRect area = m_image ? IntersectRects(m_image->GetBounds(), mask->GetBounds()) : tCRect();
  // Without an image, or with none of it over the mask, the base class shapes the mask.
  if (!m_image || RectIsEmptyOrInverted(area)) return CCoWidget::BuildHitMask(mask);
  CImNav8 nav(mask, &area);
  if (!nav.IsValid()) return kResultOutOfMemory;
  std::vector<PixelARGB> pixels(static_cast<size_t>(nav.GetWidth()));
  for (int y = 0; y < nav.GetHeight(); ++y) {
    if (!ReadImageRow(area.left, area.top + y, nav.GetWidth(), pixels.data())) continue;
    uint8_t* row = nav.GetRow(y);
    // The mask takes the alpha itself, not just 0 or 255, so soft edges carry over. Mask pixels
    // beyond the image keep their values.
    for (int x = 0; x < nav.GetWidth(); ++x) row[x] = static_cast<uint8_t>(pixels[x] >> 24);
  }
  return kResultSuccess;
}

int CImWidget::ApplyEffect(CWidgetEffectBase* effect, int present) {
  // Invalidated both before and after: the margins may change with the effect, and the area drawn
  // under the old ones needs repainting too. Only the second call presents.
  InvalidateDrawnArea(0);
  if (effect && m_image) {
    CImage* shape = m_image;
    // An effect reads plain pixels: a compressed image lends an expanded copy.
    CImage expanded;
    if (m_image->IsCompressed()) {
      if (expanded.Resize(m_image->GetWidth(), m_image->GetHeight())) return kResultOutOfMemory;
      CImNav nav(&expanded);
      if (!nav.IsValid()) return kResultOutOfMemory;
      for (int y = 0; y < nav.GetHeight(); ++y) ReadImageRow(0, y, nav.GetWidth(), nav.GetRow(y));
      shape = &expanded;
    }
    // A failed build returns before the margins are updated, so they stay as they were.
    if (const int result = effect->BuildFromImage(shape)) return result;
  }
  UpdateEffectMargins();
  InvalidateDrawnArea(present);
  return kResultSuccess;
}
