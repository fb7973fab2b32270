#pragma once
#include "framework/base/Geometry.h"
#include "framework/base/PenSample.h"

class CCanvas;
class CImage;

// What is drawn over the canvas view by the interface, which lives above
// the canvas: the pointer's outline and the selection's rubber bands. The
// interface registers it with the canvas; UI thread only.
class CCanvasViewOverlay {
 public:
  // After the view drew the rectangle (widget coordinates) of the target,
  // once its band jobs have all finished; draws inside the rectangle only.
  virtual void DrawOverView(CCanvas* canvas, const tCRect& rect, CImage* target) = 0;
  // What lies under the pointer changed: it moved over the view, or a pass
  // of the stroke loop ended. The sample is in canvas cells; null takes the
  // current tool's. redraw 1 shows the change at once.
  virtual void UpdateViewCursor(CCanvas* canvas, const SPenSample* sample, int redraw) = 0;
  // Another tool was picked: a pointer resting over the view shows its
  // outline at once, not on its next move.
  virtual void ViewToolChanged(CCanvas* canvas) = 0;

 protected:
  ~CCanvasViewOverlay() = default;
};
