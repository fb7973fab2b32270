#pragma once
#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"

class CCanvas;
class CLayerBase;
class CSelectionBackdrop;

// Whole-mask operations on the canvas's selection. The high byte of each
// mask element is how far the cell lies outside the selection (0 selected,
// 255 not); the low byte belongs to the stencils and is never changed
// here. Each change is one undo step, sets the canvas's selection flag and
// rebuilds the outline. Results: 0, 5 when the mask cannot be locked or a
// buffer made, else the outline rebuild's code. UI thread only.

// Restarted by every move; a nudge soon after the last joins its step.
extern CTimer g_selectionMoveTimer;

// The cells whose high byte is below 255, right and bottom exclusive:
// (0, 0, 0, 0) for no canvas, (-1, -1, -1, -1) with nothing selected.
tCRect SelectionMaskBounds(CCanvas* canvas);
int InvertSelectionMask(CCanvas* canvas);
int ClearSelectionMask(CCanvas* canvas);
int SelectAllMask(CCanvas* canvas);
// Selects by the opacity of the layer's cells.
int SelectLayerContents(CCanvas* canvas, CLayerBase* layer);
// Moves the selection by a vector in window pixels, resampled; coalesce
// lets a nudge soon after another share its undo step.
int OffsetSelectionMask(CCanvas* canvas, CSelectionBackdrop* backdrop, float dx, float dy,
                        int coalesce, int present);
