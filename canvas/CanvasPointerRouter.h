#pragma once
#include "framework/base/Geometry.h"

class CCanvas;
class CWidget;

// Where the canvas widget's pointer events go: the press, release and
// move of the primary button, which turn into strokes of the current tool.
// The router lives above both the canvas and the tools and is registered
// by whoever puts them together; without one the canvas takes no pointer
// input. Results pass up as the widget callbacks' results; a router that
// takes an event writes the widget into handled.
class CCanvasPointerRouter {
 public:
  virtual int HandlePointerEvent(CCanvas* canvas, CWidget* widget, CWidget** handled,
                                 tCPoint point) = 0;
  virtual int HandlePointerUp(CCanvas* canvas, CWidget* widget, CWidget** handled,
                              tCPoint point) = 0;
  virtual int HandlePointerMove(CCanvas* canvas, CWidget* widget, CWidget** handled,
                                tCPoint point) = 0;

 protected:
  ~CCanvasPointerRouter() = default;
};
