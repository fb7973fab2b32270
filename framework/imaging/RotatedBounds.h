#pragma once

#include "framework/base/Geometry.h"

// Rectangles rotated about a centre with the shared sine and cosine table.
// A corner (x, y) relative to the centre becomes
// (x cos - y sin, x sin + y cos); angles are in radians.

// The four corners of r rotated about centre, in the order top-left,
// top-right, bottom-right, bottom-left, each as x then y.
void RotatedCorners(const tCRect& r, float angle, tCPointF centre, float corners[8]);

// The bounding box of r rotated about centre.
tCRectF RotatedRectBounds(const tCRectF& r, float angle, tCPointF centre);
// About r's own centre.
tCRectF RotatedRectBoundsCentred(const tCRectF& r, float angle);

// The same with every rotated coordinate rounded to an integer (halves to
// even) before the box is taken.
tCRect RotatedIntRectBounds(const tCRect& r, float angle, tCPoint centre);
// About tCRect::Centre.
tCRect RotatedIntRectBoundsCentred(const tCRect& r, float angle);
