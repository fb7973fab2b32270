/*
 * Paints a widget's own image onto a target and keeps such an image allocated at the frame's size.
 * Drawing clips twice: first to the image's bounds, then to whatever the navigator leaves of the
 * target, so source and target rows must be realigned before pixels are combined.
 */
#include "framework/widgets/ImageDrawing.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PlotPixel.h"

int DrawImageInto(CImage* image, const tCRect& rect, CImage* target, int opacity) {
  if (!image || !image->HasPixels() || opacity <= 0) return kResultSuccess;
  const tCRect part = IntersectRects(rect, image->GetBounds());
  if (RectIsEmptyOrInverted(part)) return kResultSuccess;
  CImNav to(target, &part);
  CImNav from(image, &part);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  // The target navigator may be clipped at the target's edges.
  const tCPoint skip = to.GetRect().TopLeft() - target->GetOrigin() - part.TopLeft();
  // The added one turns opacity 255 into weight 256, so the shift by 8 gives the pixel's alpha
  // back unchanged; opacity 127 turns alpha 255 into 127.
  const uint32_t weight = static_cast<uint32_t>(opacity) + 1;
  for (int y = 0; y < to.GetHeight(); ++y) {
    PixelARGB* out = to.GetRow(y);
    const PixelARGB* in = from.GetRow(y + skip.y) + skip.x;
    for (int x = 0; x < to.GetWidth(); ++x) {
      const PixelARGB pixel = in[x];
      const uint32_t alpha = ((pixel >> 24) * weight) >> 8;
      if (alpha == 255)
        out[x] = pixel;
      else if (alpha)
        CurrentPlotPixel(&out[x], alpha << 24 | (pixel & 0x00FFFFFFu));
    }
  }
  return kResultSuccess;
}

int ResizeImageToFrame(CImWidget& widget) {
  const int width = widget.GetWidth();
  const int height = widget.GetHeight();
  if (width <= 0 || height <= 0) return kResultSuccess;
  CImage* image = widget.GetImage();
  if (!image) {
    // The widget takes only an image that has its pixels.
    image = new (std::nothrow) CImage();
    if (!image) return kResultOutOfMemory;
    // The new image belongs to this function until SetImage succeeds, so a failure of any of the
    // three steps deletes it here.
    if (image->Resize(width, height) || !image->HasPixels() || widget.SetImage(image, 0, 0)) {
      delete image;
      return kResultOutOfMemory;
    }
  }
  if (image->GetWidth() != width || image->GetHeight() != height || !image->HasPixels()) {
    if (image->Resize(width, height) || !image->HasPixels()) return kResultOutOfMemory;
  }
  image->Clear();
  return kResultSuccess;
}
