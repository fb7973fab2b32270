/*
 * Computes where a picture lies on a page and passes print requests to the installed backend. The
 * placement is pure arithmetic; only the backend pointer outlives a call.
 */
#include "platform/Printing.h"

#include <cmath>

namespace platform {

namespace {

constexpr double kUsedPart = 0.9;

PrintBackend* gBackend = nullptr;

}  // namespace

PagePlacement PlaceOnPage(int imageWidth, int imageHeight, double pageWidth, double pageHeight,
                          double deviceDpiX, double deviceDpiY, double printResolution) {
  PagePlacement place;
  // Written negated so that a NaN resolution is turned away too; the result is then scale 1 at 0,
  // 0.
  if (imageWidth < 1 || imageHeight < 1 || !(printResolution > 0.0)) return place;
  place.scaleX = deviceDpiX / printResolution;
  place.scaleY = deviceDpiY / printResolution;
  const double w = imageWidth;
  const double h = imageHeight;
  // At 300 dpi and resolution 100 the scale is 3: 1000 pixels need 3000, a 2400 page allows 2160,
  // so the factor 0.72 gives 2.16.
  if (kUsedPart * pageWidth < w * place.scaleX) {
    const double shrink = kUsedPart * pageWidth / (place.scaleX * w);
    place.scaleX *= shrink;
    place.scaleY *= shrink;
  }
  // Uses the height after the width step, so fitting it cannot widen the picture again.
  if (kUsedPart * pageHeight < h * place.scaleY) {
    const double shrink = kUsedPart * pageHeight / (place.scaleY * h);
    place.scaleX *= shrink;
    place.scaleY *= shrink;
  }
  // Whole halves, as the page and the drawn size count in whole pixels.
  const auto half = [](double size) { return std::floor(std::floor(size) / 2.0); };
  place.x = half(pageWidth) - half(w * place.scaleX);
  place.y = half(pageHeight) - half(h * place.scaleY);
  return place;
}

void SetPrintBackend(PrintBackend* backend) { gBackend = backend; }
PrintBackend* GetPrintBackend() { return gBackend; }

PrintOutcome PrintPicture(const PrintRequest& request) {
  return gBackend ? gBackend->Print(request) : PrintOutcome::kFailed;
}

}  // namespace platform
