/*
 * Redraws the content's dirty parts at their own size and resamples them, scaled and turned, into
 * the widget's image. UpdateContent draws into the container image, brings the pyramid up to date
 * and passes the dirty bounds to RenderContentRect. That walks the covered target rows backwards
 * through the transform, blending two source levels when shrinking, and ends in InvalidateQuad so
 * that the parent repaints the area. m_pyramidSource ties the pyramid to the container image's
 * size and decides between a partial update and a full build.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SineTable.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/XFormSampling.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"

namespace {

constexpr int kBandRows = 100;

// Converts to 16.16 fixed point: 1.5 becomes 98304. The format holds only magnitudes below 32768.
int32_t Fixed(float value) { return RoundHalfEvenToInt(value * 65536.0f); }

// SampleBilinear, with the neighbours of an inner position read straight
// from the rows.
PixelARGB Sample(const CImNav& nav, int32_t x, int32_t y) {
  const int ix = FixedIndex(x);
  const int iy = FixedIndex(y);
  // The direct path reads the right and lower neighbours as well, so the last column and row must
  // go through SampleBilinear along with positions outside.
  if (ix < 0 || iy < 0 || ix + 1 >= nav.GetWidth() || iy + 1 >= nav.GetHeight())
    return nav.SampleBilinear(x, y);
  const PixelARGB* top = nav.GetRow(iy) + ix;
  const PixelARGB* bottom = nav.GetRow(iy + 1) + ix;
  return BilinearPixel(top[0], top[1], bottom[0], bottom[1], static_cast<int>(FixedWeight(x)),
                       static_cast<int>(FixedWeight(y)));
}

tCPointF SizeOf(const CImageBase* image) {
  return {static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight())};
}

// Walks one source level in 16.16 steps.
struct LevelWalk {
  // Source pixels per screen pixel on each axis; half is the level's centre, which the widget's
  // centre maps to.
  tCPointF steps;
  tCPointF half;
  int32_t x = 0;
  int32_t y = 0;
  int32_t stepX = 0;
  int32_t stepY = 0;

  void Start(tCPointF turned, float cosine, float sine) {
    x = Fixed(turned.x * steps.x + half.x);
    y = Fixed(turned.y * steps.y + half.y);
    // One screen pixel to the right moves the turned offset by (cosine, sine), so a row needs only
    // additions after Start.
    stepX = Fixed(steps.x * cosine);
    stepY = Fixed(steps.y * sine);
  }
  void Advance() {
    x += stepX;
    y += stepY;
  }
};

}  // namespace

int CXFormWidget::UpdateContent() {
  const tCArray<tCRect>& list = m_contentDirty.GetRectList();
  // The list and its bounds are copied before any drawing, so changes to the region meanwhile
  // affect neither the loops nor the range rendered at the end.
  const std::vector<tCRect> rects(list.GetData(), list.GetData() + list.GetCount());
  const tCRect bounds = m_contentDirty.GetBounds();
  // The container image starts transparent: what is drawn into it must
  // compose its alpha.
  BlendHookSwap swap;
  swap.Begin();
  CImage* image = m_container.GetImage();
  if (image && image->HasPixels() && static_cast<int>(rects.size())) {
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
      const tCRect& rect = rects[i];
      // Old pixels must go first, since the content is composed over what is there. The navigator
      // is released before the drawing calls write to the same image.
      CImNav clear(image, &rect);
      if (clear.IsValid()) clear.Fill(0);
      clear.Release();
      m_container.PreDraw(rect, image, 255);
      CWidget::RenderFromRoot(rect, &m_container, image);
    }
    const tCPoint size{image->GetWidth(), image->GetHeight()};
    if (size == m_pyramidSource) {
      for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        m_pyramid.Update(image, rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    } else {
      // A failed build stores -1, -1, which equals no real image size, so the next pass builds in
      // full instead of updating a broken pyramid.
      m_pyramidSource = m_pyramid.Build(image) ? tCPoint{-1, -1} : size;
    }
  }
  m_contentDirty.Clear();
  const int result = static_cast<int>(rects.size()) ? RenderContentRect(bounds, 0) : kResultSuccess;
  swap.Restore();
  return result;
}

int CXFormWidget::RenderContentRect(const tCRect& rect, int present) {
  CImage* target = GetImage();
  CImage* content = m_container.GetImage();
  if (!target || !content || !target->HasPixels() || !content->HasPixels()) return kResultSuccess;
  const SQuadF quad = ContentQuad(rect);
  const tCPointF scaled = tCPointF(static_cast<float>(m_container.GetWidth()),
                                   static_cast<float>(m_container.GetHeight())) *
                          m_scale;
  const tCPointF contentSize = SizeOf(content);
  // The larger ratio of shown size to image size chooses the levels; below 1 the picture is
  // shrinking.
  const float v = std::max(scaled.x / contentSize.x, scaled.y / contentSize.y);

  CImageBase* a = content;
  CImageBase* b = nullptr;
  const bool shrinking = v < 1.0f;
  if (shrinking) {
    const tCPoint size{content->GetWidth(), content->GetHeight()};
    if (size != m_pyramidSource)
      m_pyramidSource = m_pyramid.Build(content) ? tCPoint{-1, -1} : size;
    const int last = m_pyramid.GetLevelCount() - 1;
    // Above half size the full image is paired with level 0; from there down, two neighbouring
    // levels are used. At the last level both are the same image.
    if (v > 0.5f) {
      b = m_pyramid.GetLevel(0);
    } else {
      const int k = m_pyramid.LevelIndexForScale(v);
      a = m_pyramid.GetLevel(k);
      b = m_pyramid.GetLevel(std::min(k + 1, last));
    }
    if (!a || !a->HasPixels() || !b || !b->HasPixels()) return kResultDamaged;
  }

  // The angle is negated because the walk goes from screen to source, then brought into 0 to one
  // turn: a rotation of 0.25 gives about 4.712.
  float phi = -m_rotation * kTurnRadians;
  if (phi < 0.0f) phi += kTurnRadians;
  const SSineCosine turn = TableSineCosine(phi);

  tCPointF centre = LocalCentre();
  LevelWalk walkA{{SizeOf(a).x / scaled.x, SizeOf(a).y / scaled.y}, SizeOf(a) * 0.5f};
  LevelWalk walkB;
  if (b) walkB = {{SizeOf(b).x / scaled.x, SizeOf(b).y / scaled.y}, SizeOf(b) * 0.5f};
  if (v == 1.0f && phi == 0.0f) {
    // An exact copy: every sample on a pixel centre.
    const int width = a->GetWidth();
    const int height = a->GetHeight();
    walkA.half = {static_cast<float>((width + 1) / 2), static_cast<float>((height + 1) / 2)};
    // For an odd width half is rounded up, so the centre must follow. With width 5 and the left
    // edge at 100, the centre 102.5 becomes 103.5, then 103; column 100 is then -3 from it and,
    // with half 3, reads source column 0.
    if ((width & 1) && (RoundHalfEvenToInt(2.0f * centre.x) & 1)) centre.x += 1.0f;
    if ((height & 1) && (RoundHalfEvenToInt(2.0f * centre.y) & 1)) centre.y += 1.0f;
    centre = {std::trunc(centre.x), std::trunc(centre.y)};
  }
  const uint32_t t = shrinking ? PyramidBlendFactor(PyramidBlendWeight(walkA.steps)) : 0;

  CImNav out(target);
  CImNav fromA(a);
  // Without a second level this opens the first one again, which keeps the validity check uniform;
  // its pixels are not read.
  CImNav fromB(b ? b : a);
  if (!out.IsValid() || !fromA.IsValid() || !fromB.IsValid()) return kResultOutOfMemory;
  const tCRectF bounds = quad.Bounds();
  // The row range is deliberately generous. Bounds from 10.3 to 20.6 give rows 9 to 21, and row 9,
  // which the quad does not touch, is skipped by its inverted span.
  const int firstRow = std::max(0, TruncateToInt(bounds.top - 0.5f));
  const int endRow = std::min(RoundHalfEvenToInt(bounds.bottom + 1.0f), out.GetHeight());
  for (int y = firstRow; y < endRow; ++y) {
    const SQuadRowExtent span = QuadRowSpan(quad, static_cast<float>(y), static_cast<float>(y + 1));
    if (span.min > span.max) continue;
    const int first = std::max(0, TruncateToInt(span.min));
    const int end = std::min(RoundHalfEvenToInt(span.max) + 1, out.GetWidth());
    if (first >= end) continue;
    // Each row starts afresh from its first clipped column, so rounding in the fixed steps adds up
    // along one row at most.
    const tCPointF d = tCPointF(static_cast<float>(first), static_cast<float>(y)) - centre;
    const tCPointF turned{d.x * turn.cosine - d.y * turn.sine, d.x * turn.sine + d.y * turn.cosine};
    walkA.Start(turned, turn.cosine, turn.sine);
    if (b) walkB.Start(turned, turn.cosine, turn.sine);
    PixelARGB* row = out.GetRow(y);
    for (int x = first; x < end; ++x) {
      const PixelARGB sampleA = Sample(fromA, walkA.x, walkA.y);
      row[x] = b ? BlendTowardLevel(sampleA, Sample(fromB, walkB.x, walkB.y), t) : sampleA;
      walkA.Advance();
      if (b) walkB.Advance();
    }
  }
  // The quad is in own coordinates, while InvalidateQuad expects the parent's.
  InvalidateQuad(quad.Moved(ToFloat(GetTopLeft())));
  if (present) Present();
  return kResultSuccess;
}

void CXFormWidget::InvalidateQuad(const SQuadF& quad) {
  CWidget* parent = GetParent();
  if (!parent) return;
  const tCRectF bounds = quad.Bounds();
  const int end = RoundHalfEvenToInt(bounds.bottom + 1.0f);
  for (int top = TruncateToInt(bounds.top - 0.5f); top < end; top += kBandRows) {
    const int bottom = std::min(top + kBandRows, end);
    const SQuadRowExtent span =
        QuadRowSpan(quad, static_cast<float>(top), static_cast<float>(bottom));
    // The margin covers partly touched pixels: a span from 10.4 to 20.7 invalidates columns 9 to
    // 21.
    const tCRect band(TruncateToInt(span.min - 1.0f), top, TruncateToInt(span.max + 2.0f), bottom);
    if (band.right > band.left && band.bottom > band.top) parent->InvalidateRect(band, 0);
  }
}
