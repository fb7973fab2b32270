#pragma once
#include "framework/base/Geometry.h"

// The process-wide layer preview size, one for every layer: the layer
// manager stores it from its message when the layer list chooses its
// preview size, and a paint layer resizes its preview to it after every
// resize while both sides are positive. (0, 0) until set. UI thread only.
tCPoint GetLayerSizeHint();
void SetLayerSizeHint(tCPoint size);
