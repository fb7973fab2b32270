/*
 * Checks a print request, places the picture on a page of the size and resolution held in the
 * public fields, and appends a copy to pages. Bad input fails before accept is looked at, so a
 * cancel is reported just for a valid picture.
 */
#include "platform/headless/RecordingPrinter.h"

namespace platform::headless {

PrintOutcome RecordingPrinter::Print(const PrintRequest& request) {
  if (!request.pixels || request.width < 1 || request.height < 1) return PrintOutcome::kFailed;
  if (!accept) return PrintOutcome::kCancelled;
  Page page;
  page.documentName = request.documentName;
  page.pageWidth = pageWidth;
  page.pageHeight = pageHeight;
  page.dialogShown = request.showDialog;
  page.placement = PlaceOnPage(request.width, request.height, pageWidth, pageHeight, dpiX, dpiY,
                               request.printResolution);
  page.width = request.width;
  page.height = request.height;
  page.pixels.reserve(static_cast<size_t>(request.width) * static_cast<size_t>(request.height));
  const auto* bytes = reinterpret_cast<const uint8_t*>(request.pixels);
  for (int y = 0; y < request.height; ++y) {
    // Rows lie stride bytes apart, so the offset is taken in bytes; copying width pixels drops any
    // padding.
    const auto* row = reinterpret_cast<const uint32_t*>(bytes + y * request.stride);
    page.pixels.insert(page.pixels.end(), row, row + request.width);
  }
  pages.push_back(std::move(page));
  return PrintOutcome::kPrinted;
}

}  // namespace platform::headless
