// A custom picture in the colour picker pod's inner area.
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "ui/manager/AppString.h"
#include "ui/pickers/PodColourPicker.h"

namespace {

constexpr int kUnreadableString = static_cast<int>(3000000238u);
constexpr int kNotShownString = static_cast<int>(3000000242u);
constexpr int kNotScaledString = static_cast<int>(3000000247u);

// Without an application object there is nobody to show the message, and the failure passes
// silently.
void ShowFailure(int stringId) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(kResultCreateFailed, AppString(stringId));
}

// The pixel over white: transparent shows white, opaque itself, and
// anything between its colour mixed with white by its alpha.
PixelARGB OverWhite(PixelARGB pixel) {
  const uint32_t alpha = pixel >> 24;
  const uint32_t rgb = pixel & 0x00FFFFFFu;
  if (alpha == 0 || rgb == 0x00FFFFFFu) return 0x00FFFFFFu;
  if (alpha == 255) return rgb;
  // Stretches the alpha so that the shift by 8 below can stand for the division. An alpha of 128
  // becomes 129, and a channel of 0 then gives 255 - ((255 * 129 + 127) >> 8) = 127.
  const uint32_t a = (alpha * 4227199u) >> 22;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t channel = (rgb >> shift) & 0xFF;
    out |= (255 - (((255 - channel) * a + 127) >> 8)) << shift;
  }
  return out;
}

}  // namespace

// Only a null stream is returned as an error; later failures are shown to the user and answered
// with 0. The loaded image can be temporary because SetCustomImage copies its pixels.
int CTN3PodColourPicker::LoadCustomImage(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  stream->SeekToStart();
  std::unique_ptr<CImage> image(new (std::nothrow) CImage());
  if (!image || LoadImage(stream, image.get(), nullptr)) {
    ShowFailure(kUnreadableString);
    return 0;
  }
  if (SetCustomImage(image.get(), 1)) ShowFailure(kNotShownString);
  return 0;
}

// The caller keeps the image. A picture of another size is scaled to the area without keeping its
// proportions. A scaling failure shows its own message and returns 0, so LoadCustomImage does not
// add a second one.
int CTN3PodColourPicker::SetCustomImage(CImage* image, int repaint) {
  if (!image || !m_inner || !m_inner->GetImage()) return kResultCreateFailed;
  CImage* area = m_inner->GetImage();
  const int width = area->GetWidth();
  const int height = area->GetHeight();
  std::unique_ptr<CImage> scaled;
  CImage* source = image;
  if (image->GetWidth() != width || image->GetHeight() != height) {
    scaled.reset(new (std::nothrow) CImage(width, height));
    if (!scaled || !scaled->HasPixels()) return kResultCreateFailed;
    if (ResampleImageAreaAverage(scaled.get(), image)) {
      ShowFailure(kNotScaledString);
      return 0;
    }
    source = scaled.get();
  }
  // Must precede the copy, since it paints mode 2's picture into the same area and clears
  // m_customImageShown. A failure after this point leaves the pod in mode 2.
  SetMode(2, 0);
  // Only the frame picture's size is used: the area must be its size.
  std::unique_ptr<CImage> frame(CreateImageFromResourceId(kCustomFrameImage, nullptr, nullptr));
  if (!frame) return kResultResourceNotFound;
  if (frame->GetWidth() != width || frame->GetHeight() != height) return kResultCreateFailed;
  if (area->IsCompressed()) area->Decompress();
  {
    CImNav from(source);
    CImNav to(area);
    if (!from.IsValid() || !to.IsValid()) return kResultCreateFailed;
    for (int y = 0; y < height; ++y) {
      const PixelARGB* in = from.GetRow(y);
      PixelARGB* out = to.GetRow(y);
      // The area's alpha, which is its shape, is kept; OverWhite returns a zero alpha, so the two
      // halves combine without overlap. PickCustomAt later relies on that alpha.
      for (int x = 0; x < width; ++x) out[x] = (out[x] & 0xFF000000u) | OverWhite(in[x]);
    }
  }
  if (m_innerMarker) m_innerMarker->SetVisible(0, 0);
  // Set before the ring is drawn, so that EffectiveMode gives 1 and the ring becomes a lightness
  // ring. DrawInnerImage now leaves the picture alone until SetMode clears the flag.
  m_customImageShown = 1;
  DrawRingImage(1);
  m_inner->RefreshEffects(0);
  m_inner->Invalidate(repaint);
  return 0;
}
