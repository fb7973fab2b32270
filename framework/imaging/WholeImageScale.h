#pragma once
#include "framework/base/Result.h"
#include "framework/imaging/CompressedDestination.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"

// The image-level form of a scale: a navigator over the whole destination
// (decompressed first when it is held in run-length form), then
// fromCompressed(nav, source) for a source in run-length form or
// fromNav(nav, sourceNav) over the whole plain source. 6 for a missing
// image, 5 when a navigator cannot be made.
template <class FromCompressed, class FromNav>
int ScaleWholeImage(CImageBase* destination, CImageBase* source, FromCompressed&& fromCompressed,
                    FromNav&& fromNav) {
  if (!destination || !source) return kResultBadParameter;
  return WithPlainDestination(destination, [&]() -> int {
    CImNavBase destinationNav(destination);
    if (!destinationNav.IsValid()) return kResultOutOfMemory;
    if (source->IsCompressed()) return fromCompressed(&destinationNav, source);
    const CImNavBase sourceNav(source);
    if (!sourceNav.IsValid()) return kResultOutOfMemory;
    return fromNav(&destinationNav, &sourceNav);
  });
}
