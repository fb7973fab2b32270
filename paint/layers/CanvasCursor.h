#pragma once
#include "framework/base/Geometry.h"

class CLayerCanvas;

// The pointer where the canvas's view shows it, in canvas cells; the
// fallback without an application or a view.
tCPointF CursorOnCanvas(CLayerCanvas* canvas, tCPointF fallback);
