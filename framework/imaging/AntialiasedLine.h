#pragma once

#include "framework/imaging/PixelARGB.h"

class CImNav;

// One-pixel-wide anti-aliased lines of one colour, walked along the major
// axis in fixed point with the two pixels that straddle the exact position
// sharing the coverage. End points are in navigator pixels: pixel (x, y)
// covers [x, x + 1) x [y, y + 1). Red, green and blue are mixed in by the
// coverage and a pixel keeps its alpha; only a fully covered pixel takes
// the whole colour, alpha included. The walk lays the line from x0 to one
// pixel past x1.

// Writes only pixels of the navigator: callers keep the line inside
// [0, W - 1] x [0, H - 1], and whatever falls outside (the neighbour of a
// position on the last column or row, a line given outside) is dropped. A
// null or invalid navigator, a point or a non-finite coordinate draws nothing.
void DrawAntialiasedLine(float x0, float y0, float x1, float y1, PixelARGB colour, CImNav* nav);

// Clips the line to [0, W - 1] x [0, H - 1] first; a line wholly outside
// draws nothing.
void DrawClippedAntialiasedLine(float x0, float y0, float x1, float y1, PixelARGB colour,
                                CImNav* nav);
