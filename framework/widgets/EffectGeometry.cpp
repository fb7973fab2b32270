/*
 * Works out the room widget effects need and prepares the zeroed images they are built in,
 * checking a size's range and byte count before asking for memory.
 */
#include "framework/widgets/EffectGeometry.h"

#include <cstddef>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageBytes.h"
#include "framework/widgets/Widget.h"

int EffectMargin(float radius) {
  // A radius of 3 gives 6.6, so a margin of 6.
  const int32_t margin = TruncateToInt(radius * 2.2f);
  return margin > 0 ? margin : 0;
}

bool EffectFrame(const CWidget* widget, tCRect* frame) {
  if (!widget) return false;
  const int width = widget->GetWidth();
  const int height = widget->GetHeight();
  if (width <= 0 || height <= 0) return false;
  *frame = {0, 0, width, height};
  return true;
}

int SizeScratchImage(CImageBase& image, int64_t width, int64_t height) {
  // Must come before the casts to int below, which would cut an oversized value down to a wrong
  // one.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return kResultOutOfMemory;
  const int64_t rowBytes = ElementRowBytes(static_cast<int>(width), image.GetBitsPerElement() / 8);
  size_t bytes = 0;
  if (rowBytes < 0 || !ImageByteCount(rowBytes, static_cast<int>(height), &bytes)) return kResultOutOfMemory;
  // A non-zero result from Resize is a failure, and so is an image left without pixels.
  if (image.Resize(static_cast<int>(width), static_cast<int>(height)) || !image.HasPixels())
    return kResultOutOfMemory;
  image.Clear();
  return kResultSuccess;
}

bool EffectUsesFrame(const CWidget* widget, const CImageBase* image) {
  return !image || (widget && widget->IsOpaque());
}
