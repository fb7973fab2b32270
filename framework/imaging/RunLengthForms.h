#pragma once
#include "framework/imaging/Image.h"

// The run-length store an image holds while it is compressed, or null:
// the 32-bit form of a CImage, the 8-bit form of a CImage8.
inline CRLE* RunLengthForm32(CImageBase* image) {
  auto* image32 = dynamic_cast<CImage*>(image);
  return image32 && image32->IsCompressed() ? image32->GetRunLengthForm() : nullptr;
}

inline CRLE8* RunLengthForm8(CImageBase* image) {
  auto* image8 = dynamic_cast<CImage8*>(image);
  return image8 && image8->IsCompressed() ? image8->GetRunLengthForm() : nullptr;
}
