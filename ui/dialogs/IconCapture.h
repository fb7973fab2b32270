#pragma once
#include <memory>

#include "framework/base/Geometry.h"

class CImage;

// The window image's pixels inside the rectangle (window coordinates), as
// a new 32-bit image of the rectangle's size. The window image is read
// only where it is: what lies outside it comes out transparent. With a
// mask of exactly that size, each pixel read takes the mask's alpha (top
// byte); a mask of another size leaves them opaque. Null for an empty
// rectangle, one wholly outside the window image, or no memory.
std::unique_ptr<CImage> CaptureWindowPixels(CImage& window, const tCRect& rect, CImage* mask);
