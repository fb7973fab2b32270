#pragma once
#include <climits>

#include "framework/base/Result.h"
#include "framework/imaging/ImNavBase.h"

class CImageBase;

// Argument checks shared by the pixel movers (copies, scalers, resamplers).

inline bool IsUsableNav(const CImNavBase* nav) { return nav && nav->IsValid(); }

inline bool HaveSameSize(const CImNavBase& a, const CImNavBase& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

inline bool IsEmptyNav(const CImNavBase& nav) { return nav.GetWidth() == 0 || nav.GetHeight() == 0; }

// What BeginNavScale answers when the scale is still to be worked out.
inline constexpr int kScaleToBeWorked = -1;

// The common start of a scale between navigators, in this order: a null or
// invalid navigator gives 6, an empty destination 0, a source side above
// largestSide 6, equal sizes the result of CopyImageNav, an empty source
// (nothing to sample) 6; otherwise kScaleToBeWorked.
int BeginNavScale(CImNavBase* destination, const CImNavBase* source,
                  int largestSide = INT_MAX);

// The same for a scale from an image held in run-length form: a null or
// invalid navigator, or a null image or one without pixels, gives 6, an
// empty destination 0, an empty image 6; otherwise kScaleToBeWorked. There
// is no shortcut for equal sizes.
int BeginCompressedScale(const CImNavBase* destination, const CImageBase* source);
