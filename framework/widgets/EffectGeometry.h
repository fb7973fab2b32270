#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CImageBase;
class CWidget;

// The soft margin a blur of this radius needs around a shape: 2.2 radii,
// truncated toward zero; a radius that is negative or not a number needs none.
int EffectMargin(float radius);

// The widget's frame in its own coordinates, (0, 0, width, height); false
// without a widget or when the frame holds no pixel, where effects build
// nothing.
bool EffectFrame(const CWidget* widget, tCRect* frame);

// A scratch image of the size, all zero. The size is given in 64 bits so
// that a frame and its margins cannot wrap: 5 when it is beyond the image
// limit or memory runs out.
int SizeScratchImage(CImageBase& image, int64_t width, int64_t height);

// The widget's shape counts as its frame: no image, or the widget says it
// is opaque.
bool EffectUsesFrame(const CWidget* widget, const CImageBase* image);
