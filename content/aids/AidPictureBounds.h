#pragma once
#include "framework/imaging/ImageImport.h"

// The sides a drawing aid's picture may have: the offscreen images the aids
// are drawn through go no larger. A picture beyond them is refused from its
// header, before its pixels are decoded.
inline constexpr ImageSideBounds kAidPictureSides{1, 32000};
