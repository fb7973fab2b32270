#pragma once
#include "framework/base/Geometry.h"

// The size a layer made by a clipboard paste takes: the layer manager stores
// it from its message, the paste hands it to the new layer, and a paint layer
// applies it after a resize when both sides are positive. (0, 0) until set.
// UI thread only.
tCPoint GetLayerSizeHint();
void SetLayerSizeHint(tCPoint size);
