#pragma once

#include "framework/base/Geometry.h"

class CImNavBase;

// Moves the navigator's content by offset with wrap-around, in place: the
// element at (x, y) goes to ((x + offset.x) mod W, (y + offset.y) mod H).
// Works with at most one row of extra memory. 0 on success (also for an
// offset of whole turns); 5 when that memory cannot be had, the pixels then
// unchanged; 6 for a null or invalid navigator or one of width or height 0.
int CyclicShiftNav(CImNavBase* nav, tCPoint offset);
