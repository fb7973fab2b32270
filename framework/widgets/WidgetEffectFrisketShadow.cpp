/*
 * Caches a blurred copy of the owner's alpha and, when drawing, blends the owner's picture over it
 * in a single pass. A build replaces the owner's draw handler, sets the effect's rectangle and
 * fills the mask in one of two formats: run-coded at full size at rest, raw bytes at quarter size
 * when lifted. Drawing fetches the shadow row by row in the format of the current state, so a
 * change of state has to rebuild the mask. The offsets are not baked into the mask; they only move
 * the rectangle and the lookup.
 */
#include "framework/widgets/WidgetEffectFrisketShadow.h"

#include <algorithm>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/Blur8.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE8.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/RotaterWidget.h"

namespace {

constexpr PixelARGB kBlack = 0xFF000000u;

// The owner kinds whose picture the shadow draws; null for any other.
CImWidget* PictureOwner(CWidget* widget) {
  // The type check is what makes the cast below valid, so a new owner kind must really derive from
  // the image widget.
  if (!widget) return nullptr;
  const int32_t type = widget->GetTypeCode();
  if (type != kWidgetTypeImage && type != kWidgetTypeRotater) return nullptr;
  return static_cast<CImWidget*>(widget);
}

// Installed as the owner's draw handler. This effect plots the picture itself, and without the
// handler it would be drawn twice.
int DrawNothing(intptr_t, CWidget*, const tCRect&, CImage*, int) { return 0; }

// a moved toward b by the 0..255 fraction.
int Mix(int a, int b, int fraction) {
  // Two branches keep the difference non-negative, so rounding is the same in both directions: 100
  // toward 200 by 64 gives 125, and 200 toward 100 gives 175. At fraction 255 the result can stop
  // just short of b.
  return b >= a ? a + (((b - a) * fraction + 127) >> 8) : a - (((a - b) * fraction + 127) >> 8);
}

// The picture pixel over black of alpha sa.
PixelARGB OverShadow(PixelARGB picture, int sa) {
  const int pa = static_cast<int>(picture >> 24);
  const PixelARGB colour = picture & 0x00FFFFFFu;
  if (pa == 0) return static_cast<PixelARGB>(sa) << 24;
  if (pa == 255 || sa == 0) return picture;
  if (sa == 255) {
    if (!colour) return static_cast<PixelARGB>(sa) << 24;
    // Over an opaque shadow the result is opaque and the colour is simply dimmed by the picture's
    // alpha, rescaled so that the shift by 8 fits. Alpha 128 becomes 129, and a channel of 200
    // ends at 101.
    const uint32_t scaled = (static_cast<uint32_t>(pa) * 4227199u) >> 22;
    PixelARGB out = kBlack;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = (picture >> shift) & 0xFF;
      out |= ((c * scaled + 127) >> 8) << shift;
    }
    return out;
  }
  const uint32_t a = static_cast<uint32_t>(sa) * 257u;
  const uint32_t b = static_cast<uint32_t>(pa) * 257u;
  // Combined alpha in 16 bits: one minus the product of both transparencies. With sa and pa both
  // 128 it is 49280, stored as 192. Both alphas are at least 1 here, so ao is never 0 in the
  // division below.
  const uint32_t ao = 0xFFFFu - (((0xFFFFu - a) * (0xFFFFu - b)) >> 16);
  PixelARGB out = (ao >> 8) << 24;
  if (!colour) return out;
  const uint64_t reciprocal = 0x1010101u / ao;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint64_t c = (picture >> shift) & 0xFF;
    // Black adds no light, so the channel is scaled by the picture's share of the combined alpha,
    // with the reciprocal replacing a division per channel. In the example the reciprocal is 341
    // and a channel of 200 becomes 133. The clamp catches rounding above 255.
    out |= static_cast<PixelARGB>(std::min<uint64_t>(255, (b * c * reciprocal) >> 24)) << shift;
  }
  return out;
}

}  // namespace

CWidgetEffectFrisketShadow::CWidgetEffectFrisketShadow() { CWidgetEffectBase::SetOpacity(180, 0); }

CWidgetEffectFrisketShadow::~CWidgetEffectFrisketShadow() = default;

int CWidgetEffectFrisketShadow::GetMargin() const {
  const float radius = m_lifted ? m_liftedBlurRadius : m_blurRadius;
  // The product is cut to a whole number: radius 7 gives 18. A radius of zero or less needs no
  // margin.
  return radius > 0.0f ? static_cast<int>(2.7f * radius) : 0;
}

int CWidgetEffectFrisketShadow::BuildFromImage(CImageBase* image) {
  CImWidget* const owner = PictureOwner(GetWidget());
  if (!image || !owner) return Update();
  owner->SetDrawHandler(DrawNothing, 0);
  const tCRect local{0, 0, owner->GetWidth(), owner->GetHeight()};
  if (local.right <= 0 || local.bottom <= 0) return 0;
  ++m_builds;
  const int margin = GetMargin();
  // Starts from the owner's frame grown by the margin; the builder adds its offset at the end. A
  // 100 by 50 owner with margin 18 and offset 8 goes from -18, -18, 118, 68 to -10, -10, 126, 76.
  // Setting the rectangle anew each time keeps offsets from adding up over builds.
  SetRect({-margin, -margin, local.right + margin, local.bottom + margin});
  if (!m_mask) m_mask = std::make_unique<CRLE8>();
  return m_lifted ? BuildLifted(image, local, margin) : BuildAtRest(image, local, margin);
}

int CWidgetEffectFrisketShadow::BuildAtRest(CImageBase* picture, const tCRect& local, int margin) {
  CImage scratch(local.right + 2 * margin, local.bottom + 2 * margin);
  {
    CImNav shape(picture);
    CImNav out(&scratch);
    if (!shape.IsValid() || !out.IsValid()) return kResultOutOfMemory;
    out.Fill(0);
    // The picture and the widget may differ in size; only the area they share casts a shadow.
    const int width = std::min(local.right, shape.GetWidth());
    const int height = std::min(local.bottom, shape.GetHeight());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.GetRow(y + margin)[x + margin] = (shape.GetRow(y)[x] >> 24) * 257u;
  }
  if (!BlurImageHalf(&scratch, m_blurRadius, 0)) return kResultOutOfMemory;
  // The high byte of the blurred 16-bit value, the pixel's second byte.
  if (const int result = m_mask->EncodeImage(&scratch, 0)) return result;
  SetRect(GetRect() + m_offset);
  return 0;
}

int CWidgetEffectFrisketShadow::BuildLifted(CImageBase* picture, const tCRect& local, int margin) {
  // For a 100 by 50 owner with margin 18 this makes a mask of 34 by 21.
  const int quarterWidth = (local.right + 2 * margin) / 4;
  const int quarterHeight = (local.bottom + 2 * margin) / 4;
  if (const int result = m_mask->SetRawSize(quarterWidth, quarterHeight)) return result;
  CImNav shape(picture);
  if (!shape.IsValid()) return kResultOutOfMemory;
  if (shape.GetWidth() < 3 || shape.GetHeight() < 3) return 0;
  const tCRect quarter{margin / 4, margin / 4, (local.right + margin) / 4 - 1,
                       (local.bottom + margin) / 4 - 1};
  // Pixels off the picture count as transparent, because the blocks sampled below can reach past
  // its right and bottom edges.
  auto alphaAt = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= shape.GetWidth() || y >= shape.GetHeight()) return 0;
    return static_cast<int>(shape.GetRow(y)[x] >> 24);
  };
  for (int y = 0; y < quarter.bottom - quarter.top; ++y) {
    uint8_t* row = m_mask->GetRawRow(quarter.top + y);
    if (!row) break;
    for (int x = 0; x < quarter.right - quarter.left && quarter.left + x < quarterWidth; ++x) {
      int sum = 0;
      // Averages a block of 4 by 4 alphas, so the sum is at most 4080 and the shift brings it back
      // to 255. The block starts 2 pixels in, which centres it near 4x + 4; the lookup in
      // ShadowRow subtracts that 4 again.
      for (int j = 2; j < 6; ++j)
        for (int i = 2; i < 6; ++i) sum += alphaAt(4 * x + i, 4 * y + j);
      row[quarter.left + x] = static_cast<uint8_t>(sum >> 4);
    }
  }
  // The radius shrinks with the image: 7 at full size is 1.75 here. The blur works in place and
  // takes the width as row stride, so the raw rows must lie end to end.
  if (!BlurBytes8(m_mask->GetRawRow(0), quarterWidth, quarterHeight, quarterWidth,
                  m_liftedBlurRadius / 4.0f))
    return kResultOutOfMemory;
  SetRect(GetRect() + m_liftedOffset);
  return 0;
}

void CWidgetEffectFrisketShadow::ShadowRow(int y, int left, std::vector<uint8_t>& values) {
  // Clearing first means that each early return and skipped pixel below reads as no shadow.
  std::fill(values.begin(), values.end(), 0);
  const int width = static_cast<int>(values.size());
  const int margin = GetMargin();
  if (!m_lifted) {
    // Read on from the row's first pixel inside the mask.
    const int row = y + margin - m_offset.y;
    const int column0 = left + margin - m_offset.x;
    if (row < 0 || row >= m_mask->GetHeight()) return;
    // Skips the pixels left of the mask. With left -12, margin 18 and offset 8, column0 is -2, so
    // the first two values stay 0 and reading starts at mask column 0.
    const int first = std::max(0, -column0);
    const int end = std::min(width, m_mask->GetWidth() - column0);
    if (first >= end || m_mask->SeekPixel(column0 + first, row)) return;
    for (int i = first; i < end; ++i) values[i] = m_mask->Read();
    return;
  }
  const int fullY = y + margin - m_liftedOffset.y - 4;
  const int qy = fullY >> 2;
  if (fullY < 0 || qy >= m_mask->GetHeight() - 1) return;
  // The remainder of the division by 4 becomes a fraction in steps of 64: fullY 10 lies in quarter
  // row 2 with fy 128, halfway to row 3.
  const int fy = (fullY * 64) & 255;
  const uint8_t* upper = m_mask->GetRawRow(qy);
  const uint8_t* lower = m_mask->GetRawRow(qy + 1);
  for (int i = 0; i < width; ++i) {
    const int fullX = left + i + margin - m_liftedOffset.x - 4;
    const int qx = fullX >> 2;
    if (fullX < 0) continue;
    // Blending needs the column to the right as well. Columns only grow along the row, so nothing
    // after this one can fit either.
    if (qx >= m_mask->GetWidth() - 1) break;
    const int fx = (fullX * 64) & 255;
    values[i] = static_cast<uint8_t>(
        Mix(Mix(upper[qx], upper[qx + 1], fx), Mix(lower[qx], lower[qx + 1], fx), fy));
  }
}

int CWidgetEffectFrisketShadow::Draw(const tCRect& rect, CImage* target, int opacity) {
  CImWidget* const owner = PictureOwner(GetWidget());
  if (opacity == 0 || !m_mask || m_mask->GetSize() == 0 || !owner) return 0;
  // The lifted lookup reads raw rows, which a run-coded mask does not offer.
  if (m_lifted && m_mask->IsCoded()) return kResultBadParameter;
  CImage* const picture = owner->GetImage();
  if (!picture || !picture->HasPixels()) return kResultOutOfMemory;
  CImNav out(target, &rect);
  CImNav source(picture);
  if (!out.IsValid() || !source.IsValid()) return kResultOutOfMemory;
  const int effectOpacity = std::max(1, GetOpacity());
  // Divides the effect's own opacity out of the passed one, since that is meant for the shadow and
  // not the picture. With 180 for both, k is 255 and the picture keeps its full alpha; with 90
  // passed, k is 128. The lower bound of 1 prevents a division by zero.
  const int k = std::min(255, opacity * 256 / effectOpacity);
  const tCPoint origin = target->GetOrigin();
  const int left = out.GetRect().left - origin.x;
  const int top = out.GetRect().top - origin.y;
  std::vector<uint8_t> shadow(static_cast<size_t>(out.GetWidth()));
  for (int j = 0; j < out.GetHeight(); ++j) {
    const int y = top + j;
    PixelARGB* row = out.GetRow(j);
    ShadowRow(y, left, shadow);
    for (int i = 0; i < out.GetWidth(); ++i) {
      const int x = left + i;
      const int s = shadow[static_cast<size_t>(i)];
      if (x >= 0 && y >= 0 && x < source.GetWidth() && y < source.GetHeight()) {
        // Under the picture the shadow takes the effect's own opacity, and k then fades the
        // blended pixel as a whole.
        PixelARGB result = OverShadow(source.GetRow(y)[x], (s * GetOpacity()) >> 8);
        const uint32_t alpha = ((result >> 8) * static_cast<uint32_t>(k + 1)) >> 24;
        result = (result & 0x00FFFFFFu) | (alpha << 24);
        if (alpha) CurrentPlotPixel(&row[i], result);
      } else if (s) {
        // Beyond the picture only the shadow is plotted, so here the passed opacity applies
        // directly.
        CurrentPlotPixelCoverage(&row[i], (s * (opacity + 1)) >> 8, kBlack);
      }
    }
  }
  return 0;
}

int CWidgetEffectFrisketShadow::Rebuild(int present) {
  // Without an owner the new setting is just kept for a later build.
  if (CWidget* const owner = GetWidget()) {
    if (const int result = owner->ApplyEffect(this, 0)) return result;
    if (present) owner->Present();
  }
  return 0;
}

int CWidgetEffectFrisketShadow::SetLifted(int lifted, int present) {
  // Reduced to 0 or 1 so that another nonzero value while lifted counts as no change and costs no
  // rebuild.
  lifted = lifted ? 1 : 0;
  if (lifted == m_lifted) return 0;
  // Must be stored before the rebuild, which picks the margin and the builder by it.
  m_lifted = lifted;
  return Rebuild(present);
}

int CWidgetEffectFrisketShadow::SetBlurRadius(float radius, int present) {
  m_blurRadius = radius;
  // While lifted the cached mask does not depend on this radius; putting the object down rebuilds
  // with it.
  return m_lifted ? 0 : Rebuild(present);
}

int CWidgetEffectFrisketShadow::SetLiftedBlurRadius(float radius, int present) {
  m_liftedBlurRadius = radius;
  return m_lifted ? Rebuild(present) : 0;
}

int CWidgetEffectFrisketShadow::SetOffset(tCPoint offset, int repaint) {
  if (!m_lifted) {
    // Moves the rectangle by the difference, so this has to come before the old offset is
    // overwritten: from 8, 8 to 10, 8 it shifts by 2, 0. The mask stays valid.
    SetRect(GetRect() + (offset - m_offset));
    m_offset = offset;
    RepaintWidget(repaint);
  } else {
    // The resting offset has no effect on the lifted rectangle; the next build at rest picks it
    // up.
    m_offset = offset;
    if (repaint && GetWidget()) GetWidget()->Present();
  }
  return 0;
}

int CWidgetEffectFrisketShadow::SetLiftedOffset(tCPoint offset, int repaint) {
  if (m_lifted) {
    // Mirrors SetOffset with the states swapped.
    SetRect(GetRect() + (offset - m_liftedOffset));
    m_liftedOffset = offset;
    RepaintWidget(repaint);
  } else {
    m_liftedOffset = offset;
    if (repaint && GetWidget()) GetWidget()->Present();
  }
  return 0;
}
