// Resampling of whole images, plain or in run-length form.

#include "framework/base/Result.h"
#include "framework/imaging/CompressedDestination.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/imaging/WholeImageScale.h"

// ScaleWholeImage receives one routine for a run-length source and one for a plain source; both
// capture allowBoxAverage, which the callback parameters do not carry.
int ResampleImage(CImageBase* destination, CImageBase* source, int allowBoxAverage) {
  return ScaleWholeImage(
      destination, source,
      [allowBoxAverage](CImNavBase* to, CImageBase* from) {
        return ResampleCompressedBilinear(to, from, allowBoxAverage);
      },
      [allowBoxAverage](CImNavBase* to, const CImNavBase* from) {
        return ResampleNavBilinear(to, from, allowBoxAverage);
      });
}

int ResampleImageAreaAverage(CImageBase* destination, CImageBase* source) {
  // Area averaging is offered for plain sources only, so a run-length one is refused here.
  if (!destination || !source || source->IsCompressed()) return kResultBadParameter;
  return WithPlainDestination(destination, [&] {
    // The navigators are made inside the callback, once WithPlainDestination has a plain buffer
    // ready to lock.
    CImNav destinationNav(destination);
    const CImNav sourceNav(source);
    if (!destinationNav.IsValid() || !sourceNav.IsValid()) return kResultOutOfMemory;
    return ResampleNavAreaAverage(&destinationNav, &sourceNav);
  });
}
