#pragma once
#include "framework/imaging/ImageImport.h"

// A custom colour picker is picked from pixel by pixel: a picture with a
// side beyond this is refused before its pixels are decoded.
inline constexpr ImageSideBounds kCustomPickerSides{1, 8192};
