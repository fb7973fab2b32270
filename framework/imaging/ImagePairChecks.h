#pragma once
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

// An image whose pixels lie in a plain buffer that a navigator can lock:
// not missing, not without pixels, not in run-length form.
inline bool HasPlainPixelBuffer(const CImageBase* image) {
  return image && image->HasPixels() && !image->IsCompressed();
}

// The argument check of operations from one image into another of the same
// size: 0, or 6 when either lacks a plain buffer, both are one image or the
// sizes differ.
inline int CheckImagePair(const CImageBase* destination, const CImageBase* source) {
  if (!HasPlainPixelBuffer(destination) || !HasPlainPixelBuffer(source) || destination == source ||
      destination->GetWidth() != source->GetWidth() ||
      destination->GetHeight() != source->GetHeight()) {
    return kResultBadParameter;
  }
  return kResultSuccess;
}
