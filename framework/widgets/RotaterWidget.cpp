/*
 * Draws a source image rotated and scaled by walking the widget's pixels and sampling the source
 * at the matching place. A new source rebuilds the pyramid and sets the dirty flag; the next
 * OnDraw renders and clears it. Changing the angle or scale alone does not set the flag, so the
 * owner must do so. The two point maps use the same scale and angle, in source pixels whichever
 * pyramid level is drawn.
 */
#include "framework/widgets/RotaterWidget.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// 16.16 fixed point: 1.5 becomes 98304.
int32_t Fixed(float value) { return RoundHalfEvenToInt(value * 65536.0f); }

int RoundedWithin(float value, int limit) {
  return RoundHalfEvenToInt(std::clamp(value, 0.0f, static_cast<float>(limit)));
}

}  // namespace

CRotaterWidget::~CRotaterWidget() { ReleaseSource(); }

void CRotaterWidget::ReleaseSource() {
  if (m_source && !m_source->IsPooled()) delete m_source;
  m_source = nullptr;
}

int CRotaterWidget::SetSourceImage(CImageBase* image, int present) {
  // Setting the same image again must not delete it, as it is about to be used.
  if (image != m_source) ReleaseSource();
  m_source = image;
  // The pyramid needs plain pixels. If expanding fails, the new image is already held, but the
  // pyramid is not rebuilt.
  if (image && image->IsCompressed())
    if (const int result = image->Decompress()) return result;
  return RebuildPyramid(present);
}

int CRotaterWidget::RebuildPyramid(int present) {
  if (m_source && m_source->HasPixels())
    if (const int result = m_pyramid.Build(m_source)) return result;
  // Only marks the picture; the rendering waits for the next draw, so several changes cost one
  // pass.
  m_dirty = 1;
  Invalidate(0);
  if (present) Present();
  return kResultSuccess;
}

int CRotaterWidget::UpdateImage() {
  CImage* image = GetImage();
  // Returns with the dirty flag still set, so a later draw tries again once both images have
  // pixels.
  if (!image || !image->HasPixels() || !m_source || !m_source->HasPixels()) return kResultSuccess;
  if (const int result = RenderRotated()) return result;
  m_dirty = 0;
  return kResultSuccess;
}

// A 400-pixel source in a 200-pixel image at zoom 1.5 gives 0.75. The 0 for a missing image or
// source tells callers that there is nothing to map.
float CRotaterWidget::EffectiveScale() const {
  const CImage* image = GetImage();
  if (!image || !m_source || m_source->GetWidth() <= 0) return 0.0f;
  return static_cast<float>(image->GetWidth()) / static_cast<float>(m_source->GetWidth()) *
         m_scale;
}

int CRotaterWidget::RenderRotated() {
  CImage* image = GetImage();
  if (!image || !m_source || !m_source->HasPixels()) return kResultSuccess;
  // Clearing comes first because the loop below writes only inside the box; a smaller picture
  // would otherwise leave the old one around it.
  image->Clear();
  const float s = EffectiveScale();
  // The negated test also catches NaN, which fails every comparison.
  if (!(s > 0.0f) || !std::isfinite(s)) return kResultSuccess;
  CImageBase* level = m_source;
  if (s <= 0.5f) {
    level = m_pyramid.LevelForScale(s);
    if (!level) return kResultSuccess;
  }
  // The angle is negated because the loop goes from the view back to the source.
  const float c = std::cos(-m_angle);
  const float sn = std::sin(-m_angle);
  const float w = static_cast<float>(m_source->GetWidth());
  const float h = static_cast<float>(m_source->GetHeight());
  const float W = static_cast<float>(image->GetWidth());
  const float H = static_cast<float>(image->GetHeight());
  const float a = w * 0.5f * s;
  const float b = h * 0.5f * s;
  // Half the width and height of the turned picture, from two corners; the other two mirror them.
  // A 100 by 50 picture at scale 1 turned a quarter gives 25 and 50.
  const float ex = std::max(std::abs(a * c - b * sn), std::abs(-a * c - b * sn));
  const float ey = std::max(std::abs(b * c + a * sn), std::abs(b * c - a * sn));
  // Two spare pixels on each side leave room for the blended edge.
  const tCRect box(RoundedWithin(W / 2 - ex - 2, image->GetWidth()),
                   RoundedWithin(H / 2 - ey - 2, image->GetHeight()),
                   RoundedWithin(W / 2 + ex + 2, image->GetWidth()),
                   RoundedWithin(H / 2 + ey + 2, image->GetHeight()));
  if (box.right <= box.left || box.bottom <= box.top) return kResultSuccess;

  const float lw = static_cast<float>(level->GetWidth());
  const float lh = static_cast<float>(level->GetHeight());
  // Level pixels per view pixel. At scale 0.25 a half-size level gives 0.5 / 0.25 = 2. The axes
  // are kept apart because a level's rounded sizes may not shrink equally.
  const float ix = level == m_source ? 1.0f / s : (lw / w) / s;
  const float iy = level == m_source ? 1.0f / s : (lh / h) / s;
  CImNav out(image, &box);
  CImNav from(level);
  if (!out.IsValid() || !from.IsValid()) return kResultOutOfMemory;

  const float dx = static_cast<float>(box.left) - W / 2;
  const float dy = static_cast<float>(box.top) - H / 2;
  // The level position of the box's top left pixel, measured from both centres.
  int32_t rowX = Fixed(lw / 2 - 0.5f + (dx * c - dy * sn) * ix);
  int32_t rowY = Fixed(lh / 2 - 0.5f + (dy * c + dx * sn) * iy);
  // Moving one pixel in the view is a constant step in the level, so the loop only adds. A quarter
  // turn with ix and iy at 1 gives a column step of (0, -65536) and a row step of (65536, 0).
  const int32_t columnStepX = Fixed(c * ix);
  const int32_t columnStepY = Fixed(sn * iy);
  const int32_t rowStepX = Fixed(-sn * ix);
  const int32_t rowStepY = Fixed(c * iy);
  for (int y = 0; y < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    int32_t x16 = rowX;
    int32_t y16 = rowY;
    for (int x = 0; x < out.GetWidth(); ++x) {
      row[x] = from.SampleBilinear(x16, y16);
      x16 += columnStepX;
      y16 += columnStepY;
    }
    // The row start advances on its own, since x16 and y16 have moved on to the row's end.
    rowX += rowStepX;
    rowY += rowStepY;
  }
  Invalidate(0);
  return kResultSuccess;
}

tCPoint CRotaterWidget::ViewToSource(tCPoint point) const {
  const float s = EffectiveScale();
  // Past this test both the image and the source exist, so they are used without further checks.
  if (!(s > 0.0f)) return point;
  const float c = std::cos(-m_angle);
  const float sn = std::sin(-m_angle);
  const float dx = (static_cast<float>(point.x) - GetImage()->GetWidth() / 2.0f) / s;
  const float dy = (static_cast<float>(point.y) - GetImage()->GetHeight() / 2.0f) / s;
  // Unrotated at scale 0.5, with a 400-pixel source in a 200-pixel view, x = 150 gives 199.5 + 100
  // = 299.5, which rounds to the even 300.
  return {RoundHalfEvenToInt(m_source->GetWidth() / 2.0f - 0.5f + dx * c - dy * sn),
          RoundHalfEvenToInt(m_source->GetHeight() / 2.0f - 0.5f + dy * c + dx * sn)};
}

tCPoint CRotaterWidget::SourceToView(tCPoint point) const {
  const float s = EffectiveScale();
  if (!(s > 0.0f)) return point;
  // The opposite direction to ViewToSource, so the angle keeps its sign and the offset is
  // multiplied by the scale.
  const float c = std::cos(m_angle);
  const float sn = std::sin(m_angle);
  const float ex = (static_cast<float>(point.x) - m_source->GetWidth() / 2.0f) * s;
  const float ey = (static_cast<float>(point.y) - m_source->GetHeight() / 2.0f) * s;
  return {RoundHalfEvenToInt(GetImage()->GetWidth() / 2.0f - 0.5f + ex * c - ey * sn),
          RoundHalfEvenToInt(GetImage()->GetHeight() / 2.0f - 0.5f + ey * c + ex * sn)};
}

int CRotaterWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  // A failed render returns its code without drawing and leaves the flag set.
  if (m_dirty)
    if (const int result = UpdateImage()) return result;
  return CImWidget::OnDraw(rect, target, opacity);
}
