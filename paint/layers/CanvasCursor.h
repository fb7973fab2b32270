#pragma once
#include "framework/base/Geometry.h"

class CLayerCanvas;

// The pointer where the canvas's view shows it, in canvas cells; the
// fallback without an application or a view.
tCPointF CursorOnCanvas(CLayerCanvas* canvas, tCPointF fallback);

// Where the left button came up, in canvas cells, when the newest mouse
// input is that release: a drag that sees the button up may not have seen
// the pointer's last move, which the same pump brought.
bool ReleaseOnCanvas(CLayerCanvas* canvas, tCPointF* at);
