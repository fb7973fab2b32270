#pragma once
#include "framework/base/Geometry.h"

class CImage16;
class CLayer;
class CPaintCellMap;

// Pulls the cells of rect that lie outside the selection back towards the
// backup (the layer's cells before the change, its (0, 0) at origin) by
// the mask's high byte: 0 keeps the adjusted cell, 255 restores the earlier
// one exactly, values between blend soft edges. 0, or 5 when the mask
// cannot be locked.
int RestoreUnselected(CLayer& layer, CPaintCellMap& backup, tCPoint origin, CImage16& mask,
                      tCRect rect);

// Copies the layer's cells under rect into backup (sized to rect): 0 or 5.
int BackUpCells(CLayer& layer, const tCRect& rect, CPaintCellMap& backup);
