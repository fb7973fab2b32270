#pragma once
#include "framework/base/Geometry.h"

// The main window's rectangle as the preferences keep it; -1 for a side or
// position that is not stored.
struct SStoredWindowGeometry {
  int width = -1;
  int height = -1;
  int maximised = 0;
  int x = -1;
  int y = -1;
  int positionStored = 0;
};

// A stored size below 100 on either side is not used: 1280 x 1024, or nine
// tenths of a work area no larger than that.
void ChooseMainWindowSize(int& width, int& height, const tCRect& systemWorkArea);

// Moves and shrinks the rectangle into the work area; a rectangle still
// wholly outside it clears positionStored. The caption allowance keeps the
// title bar below the work area's top.
tCRect FitIntoWorkArea(tCRect rect, const tCRect& workArea, int captionHeight,
                       int& positionStored);
