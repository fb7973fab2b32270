#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CWidget;

// Moving the tool window that holds a widget with the pointer. Both tell
// the backdrop target, with the window as sender and its screen rectangle
// as payload: CPaletteWindow::kDragBegin, kDragMoved for every new
// position, and kDragEnd. A non-zero answer ends the drag at once and is
// returned; the window stays where it was last moved. A widget outside any
// window changes nothing and sends nothing (0). On success the widget is
// written to the handled word.

// A left-press callback of the widget toolkit: runs its own loop, keeping
// the application ticking, until no mouse button is held.
int DragWidget(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);

// The same drag driven by the caller (a drag callback of the toolkit):
// step 0 begins at the point (the widget's own coordinates), 1 moves to it,
// 2 ends. One drag at a time.
int DragWidgetStep(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point, int step);
