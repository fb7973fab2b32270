/*
 * Manages which image a widget shows and who deletes it. SelectImage and NextImage pick a list
 * entry and pass it to SetImage, which adopts it or, with scale-to-fit, has ShowScaled make a
 * copy. A size change goes the other way: the image is fitted to the widget and refilled through
 * UpdateImage. The blend functions write into the image already shown. Image and list are deleted
 * only when IsPooled says that nobody else holds them, so that flag must be right before either is
 * handed over.
 */
#include "framework/widgets/ImWidget.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/WidgetDataBlock.h"

CImWidget::~CImWidget() {
  // The image goes first: it may be an entry of the list, and its IsPooled flag has to be read
  // while the list still exists.
  ReleaseImage();
  ReleaseList();
}

void CImWidget::ReleaseImage() {
  if (m_image && !m_image->IsPooled()) delete m_image;
  m_image = nullptr;
}

void CImWidget::ReleaseList() {
  if (m_list && !m_list->IsPooled()) delete m_list;
  m_list = nullptr;
}

int CImWidget::SizeToImage(int present) {
  if (!m_image) return kResultSuccess;
  // Naming CWidget calls its SetSize directly, past an override in a derived class.
  return CWidget::SetSize(static_cast<float>(m_image->GetWidth()),
                          static_cast<float>(m_image->GetHeight()), present);
}

int CImWidget::ShowScaled(CImage* image) {
  CImage* scaled = new (std::nothrow) CImage(std::max(GetWidth(), 0), std::max(GetHeight(), 0));
  // A widget with a zero side ends here too, since its copy has no pixels.
  if (!scaled || !scaled->HasPixels()) {
    delete scaled;
    return kResultOutOfMemory;
  }
  int result = kResultSuccess;
  {
    // The navigators get a block of their own so that both are gone before either image is deleted
    // below.
    CImNav to(scaled);
    CImNav from(image);
    result = ResampleNavBilinear(&to, &from, 1);
  }
  if (result) {
    delete scaled;
    return result;
  }
  // Released only once the copy is complete; on the failure paths above, the given image still
  // belongs to the caller.
  if (!image->IsPooled()) delete image;
  m_image = scaled;
  return kResultSuccess;
}

int CImWidget::SetImage(CImage* image, int sizeToImage, int present) {
  // Checked before anything is released, so a refused image leaves the current one on show.
  if (!image || !image->HasPixels() || image->IsCompressed()) return kResultBadParameter;
  // Setting the image already shown must not delete it, as it is used again below.
  if (image != m_image) ReleaseImage();
  if (m_scaleToFit) {
    m_image = nullptr;
    if (const int result = ShowScaled(image)) return result;
  } else {
    m_image = image;
    // SizeToImage takes over the present here. With scale-to-fit the sizeToImage argument has no
    // effect, as the copy already has the widget's size.
    if (sizeToImage) return SizeToImage(present);
  }
  if (IsVisible()) Invalidate(0);
  if (present) Present();
  return kResultSuccess;
}

int CImWidget::SetImageList(tCImageList* list) {
  if (!list) return kResultBadParameter;
  if (list != m_list) ReleaseList();
  m_list = list;
  return kResultSuccess;
}

int CImWidget::SelectImage(int index, int sizeToImage, int present) {
  if (!m_list || index >= m_list->GetCount() || m_list->GetCount() == 0) return kResultBadParameter;
  // A negative index is stored and passed on unchanged; only the entry lookup below raises it to
  // 0.
  m_imageIndex = index;
  m_list->SetCurrentIndex(index);
  return SetImage(m_list->GetEntries()[std::max(index, 0)], sizeToImage, present);
}

int CImWidget::NextImage(int sizeToImage, int present) {
  if (!m_list || m_list->GetCount() < 2) return kResultBadParameter;
  const int next = m_list->GetCurrentIndex() + 1;
  // Wraps at the end: with 3 entries and 2 current, next is 3 and becomes 0. The position comes
  // from the list, not from m_imageIndex.
  return SelectImage(next >= m_list->GetCount() || next < 0 ? 0 : next, sizeToImage, present);
}

int CImWidget::UpdateImage() {
  if (!m_image) return kResultSuccess;
  CImNav nav(m_image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  // Alpha is forced to full: colour 0x00336699 fills as 0xFF336699.
  nav.Fill(GetColour() | 0xFF000000u);
  return kResultSuccess;
}

int CImWidget::CompressImage() {
  return m_image && !m_image->IsCompressed() ? m_image->Compress() : kResultSuccess;
}

int CImWidget::DecompressImage() {
  return m_image && m_image->IsCompressed() ? m_image->Decompress() : kResultSuccess;
}

int CImWidget::IsImageCompressed() const { return m_image && m_image->IsCompressed(); }

CRLE* CImWidget::GetImageRLE() const { return m_image ? m_image->GetRunLengthForm() : nullptr; }

int CImWidget::BlendImages(int from, int to, float fraction, int reapplyEffects, int present) {
  if (m_list && std::max(from, to) < m_list->GetCount() && std::min(from, to) >= 0) {
    m_list->SetCurrentIndex(to);
    // Leaves the list at the from entry, so a NextImage after blending 2 and 5 goes to 3.
    // m_imageIndex and the image pointer do not change.
    m_list->SetCurrentIndex(from);
    return BlendImagePair(m_list->GetEntries()[from], m_list->GetEntries()[to], fraction,
                          reapplyEffects, present);
  }
  if (present) Present();
  return kResultSuccess;
}

int CImWidget::BlendImagePair(CImage* from, CImage* to, float fraction, int reapplyEffects,
                              int present) {
  const auto plain = [](CImage* image) {
    return image && image->HasPixels() && !image->IsCompressed();
  };
  // Images that cannot be mixed are no error: the call succeeds with the widget's image unchanged.
  if (!plain(from) || !plain(to) || !plain(m_image)) {
    if (present) Present();
    return kResultSuccess;
  }
  // Halves round away from zero: a fraction of 0.5 gives 127.5 and so a weight of 128.
  const int weight = static_cast<int>(std::lround(fraction * 255.0f));
  // Only the part common to all three images is mixed; the rest of the widget's image keeps its
  // pixels.
  const tCRect area =
      IntersectRects(IntersectRects(from->GetBounds(), to->GetBounds()), m_image->GetBounds());
  if (!RectIsEmptyOrInverted(area)) {
    CImNav out(m_image, &area);
    CImNav p(from, &area);
    CImNav q(to, &area);
    if (!out.IsValid() || !p.IsValid() || !q.IsValid()) return kResultOutOfMemory;
    for (int y = 0; y < out.GetHeight(); ++y) {
      PixelARGB* row = out.GetRow(y);
      const PixelARGB* rowP = p.GetRow(y);
      const PixelARGB* rowQ = q.GetRow(y);
      for (int x = 0; x < out.GetWidth(); ++x) row[x] = MixPremultiplied(rowP[x], rowQ[x], weight);
    }
  }
  // Has to follow the mix, because effects are built from the image's pixels.
  if (reapplyEffects)
    if (const int result = ReapplyEffects()) return result;
  InvalidateDrawnArea(0);
  if (present) Present();
  return kResultSuccess;
}

int CImWidget::RefreshEffects(int present) {
  if (const int result = ReapplyEffects()) return result;
  InvalidateDrawnArea(present);
  return kResultSuccess;
}

int CImWidget::OnSizeChanged() {
  const int width = std::max(GetWidth(), 0);
  const int height = std::max(GetHeight(), 0);
  // An image that already fits keeps its pixels; going on would paint over it in UpdateImage.
  if (m_image && m_image->GetWidth() == width && m_image->GetHeight() == height)
    return kResultSuccess;
  // A held image is shared: the widget takes one of its own instead.
  if (m_image && m_image->IsPooled()) m_image = nullptr;
  if (m_image) {
    if (const int result = m_image->Resize(width, height)) return result;
  } else {
    // A zero side gives an image without pixels, which cannot be drawn.
    m_image = new (std::nothrow) CImage();
    if (!m_image || width == 0 || height == 0 || m_image->Resize(width, height) ||
        !m_image->HasPixels())
      return kResultOutOfMemory;
  }
  // The call is virtual, so a derived widget redraws its own content at the new size.
  return width > 0 && height > 0 ? UpdateImage() : kResultSuccess;
}

CImWidget* CImWidget::CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory) {
  return CreateLoadedWidget<CImWidget>(id, file, directory);
}

CImWidget* CImWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory) {
  return CreateLoadedWidget<CImWidget>(name, file, directory);
}
