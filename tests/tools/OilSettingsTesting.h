#pragma once
#include "tools/OilPaintNew.h"

// The oil settings a table case gives a brush.
struct SOilBrushCase {
  float thinners, loading, size;
  int dry, reversed;
};

inline void ConfigureOil(COilPaintNew& brush, const SOilBrushCase& c) {
  brush.SetProperty(COilPaintNew::kThinnersId, c.thinners);
  brush.SetProperty(COilPaintNew::kLoadingId, c.loading);
  brush.SetProperty(COilPaintNew::kDryId, static_cast<float>(c.dry));
  brush.SetSize(c.size);
  brush.SetNibReversed(c.reversed);
}
