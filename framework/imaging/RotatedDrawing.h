#pragma once

#include "framework/base/Geometry.h"

class CImage;

// Draws one 32-bit image into another, rotated about its centre (and
// scaled), by mapping every destination pixel back into the source and
// sampling it bilinearly (transparent black outside the source). Angles are
// in radians; a positive angle turns the image counter-clockwise on screen.
// blend 0 copies the samples, any other value lays them over the destination
// with the Normal blend.
//
// Results: 0 (also when nothing is to be drawn), 5 when a navigator cannot
// be bound (an image without plain pixels), 6 for a null image, a scale of
// 0 or a value that is not finite.

// The source centre lands at (cx x destination width, cy x destination
// height). touched is the clipped destination area, set before anything is
// drawn, also when it is empty or a navigator fails; (0, 0, 0, 0) for a bad
// argument.
int DrawImageTransformedEx(CImage* destination, CImage* source, float angle, float scale, float cx,
                           float cy, tCRect* touched, int blend);
// With the Normal blend.
int DrawImageTransformed(CImage* destination, CImage* source, float angle, float scale, float cx,
                         float cy, tCRect* touched);

// Unscaled, the source centre at a destination pixel position, writing only
// inside clip.
int DrawImageRotated(CImage* destination, CImage* source, float angle, tCPointF centre,
                     const tCRect& clip, int blend);
