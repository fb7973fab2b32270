/*
 * Converts between window pixels and canvas cells for the outline and overlay code, and answers
 * the questions they share. ForView gives the 16.16 cell position of the first pixel and the steps
 * for one pixel right and down, so callers reach each cell by additions. The other functions tell
 * whether the painted selection tool is current, whether the outline bitmap fits the backdrop and
 * whether there is an outline to show.
 */
#include "canvas/SelectionViewMapping.h"

#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "framework/base/CmdTarget.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "tools/base/SelectionTool.h"

namespace {

int64_t Fixed(double value) { return std::llround(value * 65536.0); }

}  // namespace

SSelectionViewMapping SSelectionViewMapping::ForView(const CCanvas& canvas, tCPoint origin) {
  const double z = canvas.GetZoom();
  const double theta = -static_cast<double>(CCanvas::kTurn) * canvas.GetRotation();
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  // Cells per window pixel in 16.16: zoom 2 gives 32768, half a cell.
  const double d = std::round(65536.0 / z);
  // Taking off the origin makes the caller's first pixel count as pixel 0.
  const tCPoint centre = canvas.GetViewRect().Centre() - origin;
  const double cx = centre.x;
  const double cy = centre.y;
  const double w = canvas.GetWidth();
  const double h = canvas.GetHeight();
  SSelectionViewMapping m;
  // The canvas centre lies at the view centre: with width 1000, cx 400, zoom 2 and no rotation,
  // pixel 0 shows cell 500 - 200 = 300.
  m.u0 = Fixed(w / 2 - (cx * c - cy * s) / z);
  m.v0 = Fixed(h / 2 - (cx * s + cy * c) / z);
  m.uStepX = std::llround(c * d);
  m.vStepX = std::llround(s * d);
  m.uStepY = std::llround(-s * d);
  m.vStepY = std::llround(c * d);
  // The view mirrors the canvas after turning it, as its own mapping does:
  // the pixel whose corner lies at u shows cell width - 1 - floor(u), so
  // that a corner on a cell boundary picks the cell inside the pixel.
  if (canvas.GetFlipHorizontal()) {
    // With width 100, u0 of 0 becomes 6553599, which lies in cell 99.
    m.u0 = Fixed(w) - 1 - m.u0;
    m.uStepX = -m.uStepX;
    m.uStepY = -m.uStepY;
  }
  if (canvas.GetFlipVertical()) {
    m.v0 = Fixed(h) - 1 - m.v0;
    m.vStepX = -m.vStepX;
    m.vStepY = -m.vStepY;
  }
  return m;
}

CSelectionTool* PaintedSelectionTool(CCanvas* canvas) {
  CToolBase* tool = nullptr;
  canvas->QueryBackbone(CCanvas::kMessageCurrentTool, canvas, PayloadOf(&tool));
  // The tool stays null when the query is not answered.
  if (!tool || tool->GetToolId() != CSelectionTool::kToolId) return nullptr;
  auto* selection = dynamic_cast<CSelectionTool*>(tool);
  return selection && selection->GetShapeKind() == CSelectionTool::kPaintedShape ? selection
                                                                                : nullptr;
}

CImage* FittingOutlineBitmap(CSelectionBackdrop* backdrop) {
  CImage* bitmap = backdrop->GetSelectionOutlineBitmap();
  // The height must match exactly, but a wider bitmap will do, since rows are addressed by word
  // from the left.
  if (!bitmap || !bitmap->HasPixels() || bitmap->GetHeight() != backdrop->GetHeight() ||
      bitmap->GetWidth() < CSelectionBackdrop::OutlineWords(backdrop->GetWidth()))
    return nullptr;
  return bitmap;
}

bool OutlineShowable(CCanvas* canvas, CSelectionBackdrop* backdrop) {
  return backdrop->GetSelectionOutlineValid() &&
         !RectIsEmptyOrInverted(backdrop->GetSelectionOutlineRectangle()) &&
         canvas->GetSelectionMode() != 0;
}
