/*
 * Paints a widget's colour through an 8-bit mask and manages who owns that mask. The mask shown
 * may be the widget's own, a pooled resource or an entry of the image list, and the release
 * methods tell these cases apart before deleting. SetImage is the common way in for single masks
 * and list entries alike. Code that reads mask values first goes through PlainMask, which expands
 * a compressed mask into a temporary image.
 */
#include "framework/widgets/MaskWidget.h"

#include <algorithm>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/imaging/RLE8.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/WidgetEffect.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/PlotPixel.h"

// The mask goes first, while the list is still there to show whether the mask is one of its
// entries.
CMaskWidget::~CMaskWidget() {
  ReleaseMask();
  ReleaseList();
}

namespace {

bool IsListed(tCImageList8* list, const CImage8* mask) {
  if (!list || !mask) return false;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetEntries()[i] == mask) return true;
  return false;
}

}  // namespace

void CMaskWidget::ReleaseMask() {
  // A list's entries belong to the list.
  if (m_mask && !m_mask->IsPooled() && !IsListed(m_list, m_mask)) delete m_mask;
  m_mask = nullptr;
}

// A pooled list is only let go of, since the pool holds it.
void CMaskWidget::ReleaseList() {
  if (m_list && !m_list->IsPooled()) {
    // The shown entry goes with its list.
    if (IsListed(m_list, m_mask)) m_mask = nullptr;
    delete m_list;
  }
  m_list = nullptr;
}

int CMaskWidget::SizeToImage(int present) {
  if (!m_mask) return kResultSuccess;
  return SetSize(static_cast<float>(m_mask->GetWidth()), static_cast<float>(m_mask->GetHeight()),
                 present);
}

// The scaled copy is finished before anything is released, so a failure leaves the shown mask and
// the source untouched. On success the source is used up.
int CMaskWidget::ShowScaled(CImage8* mask) {
  CImage8* scaled = new (std::nothrow) CImage8();
  if (!scaled || scaled->Resize(std::max(GetWidth(), 0), std::max(GetHeight(), 0)) || !scaled->HasPixels()) {
    delete scaled;
    return kResultOutOfMemory;
  }
  int result = kResultSuccess;
  {
    // The inner scope ends both navigators before the images they refer to can be deleted.
    CImNav8 to(scaled);
    CImNav8 from(mask);
    result = ResampleNavBilinear(&to, &from, 1);
  }
  if (result) {
    delete scaled;
    return result;
  }
  // The old mask and the source go, unless a pool or the list holds them.
  if (mask != m_mask) ReleaseMask();
  // Putting the source into m_mask lets ReleaseMask apply its ownership test to it. If the source
  // was already the shown mask, it was not released above and goes here, just once.
  m_mask = mask;
  ReleaseMask();
  m_mask = scaled;
  return kResultSuccess;
}

// On success the widget takes charge of the mask; on failure the caller still has it. With
// scale-to-fit, sizeToImage has no effect, because the mask follows the widget's size instead.
int CMaskWidget::SetImage(CImage8* mask, int sizeToImage, int present) {
  if (!mask) return kResultBadParameter;
  if (m_scaleToFit) {
    if (const int result = ShowScaled(mask)) return result;
  } else {
    // Setting the mask already shown must not free it.
    if (mask != m_mask) ReleaseMask();
    m_mask = mask;
    if (sizeToImage) return SizeToImage(present);
  }
  Invalidate(present);
  return kResultSuccess;
}

// Replacing an unpooled list also drops a shown entry of it, so the widget may have no mask until
// SelectImage is called.
int CMaskWidget::SetImageList(tCImageList8* list) {
  if (!list) return kResultBadParameter;
  if (list != m_list) ReleaseList();
  m_list = list;
  return kResultSuccess;
}

int CMaskWidget::SelectImage(int index, int sizeToImage, int present) {
  if (!m_list || index >= m_list->GetCount() || m_list->GetCount() == 0) return kResultBadParameter;
  // The list's index moves before the image is set, and stays moved if SetImage fails. A negative
  // index shows entry 0.
  m_list->SetCurrentIndex(index);
  return SetImage(m_list->GetEntries()[std::max(index, 0)], sizeToImage, present);
}

int CMaskWidget::NextImage(int sizeToImage, int present) {
  if (!m_list || m_list->GetCount() < 2) return kResultBadParameter;
  const int next = m_list->GetCurrentIndex() + 1;
  // With three entries and index 2, next is 3 and wraps to 0.
  return SelectImage(next >= m_list->GetCount() || next < 0 ? 0 : next, sizeToImage, present);
}

int CMaskWidget::GetImageIndex() const { return m_list ? m_list->GetCurrentIndex() : 0; }

int CMaskWidget::CompressImage() {
  return m_mask && !m_mask->IsCompressed() ? m_mask->Compress() : kResultSuccess;
}

int CMaskWidget::DecompressImage() {
  return m_mask && m_mask->IsCompressed() ? m_mask->Decompress() : kResultSuccess;
}

int CMaskWidget::IsImageCompressed() const { return m_mask && m_mask->IsCompressed(); }

// The result is either the widget's mask or the spare, so the spare must outlive its use. Null
// means there is no mask or the expansion failed.
const CImage8* CMaskWidget::PlainMask(CImage8* spare) const {
  if (!m_mask || !m_mask->IsCompressed()) return m_mask;
  CRLE8* runs = m_mask->GetRunLengthForm();
  if (spare->Resize(m_mask->GetWidth(), m_mask->GetHeight())) return nullptr;
  CImNav8 nav(spare);
  if (!nav.IsValid()) return nullptr;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    uint8_t* row = nav.GetRow(y);
    // Runs are decoded in sequence, so one seek per row is enough as long as the pixels are read
    // from left to right.
    runs->SeekPixel(0, y);
    for (int x = 0; x < nav.GetWidth(); ++x) row[x] = runs->Read();
  }
  return spare;
}

int CMaskWidget::HitTest(tCPoint point) {
  const int threshold = IsHitTestable();
  // The answer serves as a threshold, not just a flag. Zero makes every point a hit, even outside
  // the mask; with 128, a mask value of 127 is a miss.
  if (threshold == 0) return 1;
  CImage8 spare;
  const CImage8* mask = PlainMask(&spare);
  if (!mask || point.x < 0 || point.y < 0 || point.x >= mask->GetWidth() || point.y >= mask->GetHeight())
    return 0;
  CImNav8 nav(const_cast<CImage8*>(mask));
  return nav.IsValid() && nav.GetRow(point.y)[point.x] >= threshold;
}

int CMaskWidget::BuildHitMask(CImage8* target) {
  if (!target || !target->HasPixels() || target->IsCompressed()) return kResultSuccess;
  if (IsOpaque()) {
    const tCRect area = IntersectRects({0, 0, GetWidth(), GetHeight()}, target->GetBounds());
    if (RectIsEmptyOrInverted(area)) return kResultSuccess;
    CImNav8 nav(target, &area);
    if (!nav.IsValid()) return kResultOutOfMemory;
    nav.Fill(255);
    return kResultSuccess;
  }
  CImage8 spare;
  const CImage8* mask = PlainMask(&spare);
  // Both navigators are clipped to this common area, so rows and columns match in the copy below.
  // Without a mask or an overlap the base class decides.
  const tCRect area = mask ? IntersectRects(mask->GetBounds(), target->GetBounds()) : tCRect();
  if (!mask || RectIsEmptyOrInverted(area)) return CCoWidget::BuildHitMask(target);
  CImNav8 to(target, &area);
  CImNav8 from(const_cast<CImage8*>(mask), &area);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < to.GetHeight(); ++y) std::copy_n(from.GetRow(y), to.GetWidth(), to.GetRow(y));
  return kResultSuccess;
}

int CMaskWidget::ApplyEffect(CWidgetEffectBase* effect, int present) {
  // The area is invalidated before and after the change, because new effect margins can alter it
  // and the old area needs repainting too.
  InvalidateDrawnArea(0);
  CImage8 spare;
  const CImage8* mask = PlainMask(&spare);
  if (effect && mask) {
    CImage shape;
    if (shape.Resize(mask->GetWidth(), mask->GetHeight())) return kResultOutOfMemory;
    CImNav to(&shape);
    CImNav8 from(const_cast<CImage8*>(mask));
    if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
    // The mask value takes the place of the colour's alpha: value 0x80 with colour 0xFF112233
    // gives 0x80112233.
    const uint32_t rgb = GetColour() & 0xFFFFFFu;
    for (int y = 0; y < to.GetHeight(); ++y)
      for (int x = 0; x < to.GetWidth(); ++x) to.GetRow(y)[x] = static_cast<uint32_t>(from.GetRow(y)[x]) << 24 | rgb;
    if (const int result = effect->BuildFromImage(&shape)) return result;
  }
  UpdateEffectMargins();
  InvalidateDrawnArea(present);
  return kResultSuccess;
}

int CMaskWidget::RefreshEffects(int present) {
  Invalidate(present);
  return kResultSuccess;
}

int CMaskWidget::UpdateImage() {
  if (!m_mask) return kResultSuccess;
  CImNav8 nav(m_mask);
  if (!nav.IsValid()) return kResultOutOfMemory;
  nav.Fill(static_cast<int>(GetColour() >> 24));
  return kResultSuccess;
}

int CMaskWidget::OnSizeChanged() {
  const int width = GetWidth();
  const int height = GetHeight();
  if (width <= 0 || height <= 0) return kResultSuccess;
  // A mask that already fits returns before the refill, so its contents survive when the widget
  // has been sized to it.
  if (m_mask && m_mask->GetWidth() == width && m_mask->GetHeight() == height)
    return kResultSuccess;
  if (m_mask) {
    if (const int result = m_mask->Resize(width, height)) return result;
  } else {
    m_mask = new (std::nothrow) CImage8();
    if (!m_mask || m_mask->Resize(width, height) || !m_mask->HasPixels()) {
      ReleaseMask();
      return kResultOutOfMemory;
    }
  }
  return UpdateImage();
}

int CMaskWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  CImNav to(target, &rect);
  if (!to.IsValid()) return kResultOutOfMemory;
  const uint32_t colour = GetColour();
  if (IsOpaque()) {
    to.Fill(colour | 0xFF000000u);
    return kResultSuccess;
  }
  if (!m_mask) return CCoWidget::OnDraw(rect, target, opacity);
  CImage8 spare;
  CImNav8 from(const_cast<CImage8*>(PlainMask(&spare)));
  if (!from.IsValid()) return kResultOutOfMemory;
  const PixelBlendFunction blend =
      GetBlendMode() ? GetPixelBlendFunction(static_cast<PixelBlendMode>(GetBlendMode())) : nullptr;
  const uint32_t rgb = colour & 0x00FFFFFFu;
  // Navigator element (x, y) is this widget's point (left + x, top + y).
  const tCPoint origin = target->GetOrigin();
  // With a target origin of 40 and a navigator starting at 50, left is 10, so element 0 reads mask
  // column 10. Points outside the mask are skipped in the loops.
  const int left = to.GetRect().left - origin.x;
  const int top = to.GetRect().top - origin.y;
  for (int y = 0; y < to.GetHeight(); ++y) {
    const int maskY = top + y;
    if (maskY < 0 || maskY >= from.GetHeight()) continue;
    PixelARGB* row = to.GetRow(y);
    const uint8_t* coverage = from.GetRow(maskY);
    for (int x = 0; x < to.GetWidth(); ++x) {
      const int maskX = left + x;
      if (maskX < 0 || maskX >= from.GetWidth()) continue;
      const uint32_t alpha = ScaleColourAlpha(colour, coverage[maskX]);
      const uint32_t weight = ScaleAlpha(alpha, opacity);
      if (weight == 0) continue;
      PixelARGB& pixel = row[x];
      if (blend) {
        pixel = blend(weight << 24 | rgb, pixel);
      } else if (weight == 255) {
        pixel = alpha << 24 | rgb;
      } else {
        // The colour is passed as opaque because the weight already holds its alpha, the coverage
        // and the opacity; passing the alpha again would count it twice.
        CurrentPlotPixelCoverage(&pixel, static_cast<int>(weight), 0xFF000000u | rgb);
      }
    }
  }
  return kResultSuccess;
}
