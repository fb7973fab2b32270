/*
 * Settles every scale that needs no resampling, so a caller told to go on has a destination to
 * divide by and at least one source pixel to read.
 */
#include "framework/imaging/NavScaleChecks.h"

#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"

int BeginNavScale(CImNavBase* destination, const CImNavBase* source, int largestSide) {
  if (!IsUsableNav(destination) || !IsUsableNav(source)) return kResultBadParameter;
  if (IsEmptyNav(*destination)) return kResultSuccess;
  if (source->GetWidth() > largestSide || source->GetHeight() > largestSide) {
    return kResultBadParameter;
  }
  if (HaveSameSize(*destination, *source)) return CopyImageNav(destination, source);
  // The destination is known not to be empty here, so a source with a zero side differs from it in
  // size and cannot have been taken by the copy above.
  if (IsEmptyNav(*source)) return kResultBadParameter;
  return kScaleToBeWorked;
}

int BeginCompressedScale(const CImNavBase* destination, const CImageBase* source) {
  if (!IsUsableNav(destination) || !source || !source->HasPixels()) return kResultBadParameter;
  if (IsEmptyNav(*destination)) return kResultSuccess;
  if (source->GetWidth() <= 0 || source->GetHeight() <= 0) return kResultBadParameter;
  return kScaleToBeWorked;
}
