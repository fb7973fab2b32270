#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CCanvas;
class CImage;
class CSelectionBackdrop;
class CSelectionTool;

// Window pixels to canvas cells in 16.16 fixed point, under the view's
// zoom, rotation and flips: the cell of pixel (x, y) counted from the
// origin is ((u0 + x * stepX.x + y * stepY.x) >> 16, the same for v).
struct SSelectionViewMapping {
  int64_t u0 = 0;
  int64_t v0 = 0;
  int64_t uStepX = 0;
  int64_t vStepX = 0;
  int64_t uStepY = 0;
  int64_t vStepY = 0;

  // The mapping of the canvas view for pixels counted from origin (a
  // window position).
  static SSelectionViewMapping ForView(const CCanvas& canvas, tCPoint origin);
};

// The selection tool when it is the current tool and draws the painted
// selection, else null.
CSelectionTool* PaintedSelectionTool(CCanvas* canvas);

// Whether the backdrop's bitmap fits its size: the bitmap, or null.
CImage* FittingOutlineBitmap(CSelectionBackdrop* backdrop);

// The outline is valid, holds bits and a selection is in force.
bool OutlineShowable(CCanvas* canvas, CSelectionBackdrop* backdrop);
