#pragma once
#include "framework/base/Geometry.h"

class CImage16;

// The box of the cells that the selection mask selects at all (high byte
// below 255) inside the rectangle; an empty box when none is, or when the
// mask cannot be locked.
tCRect SelectedCellsBox(CImage16* mask, const tCRect& within);
