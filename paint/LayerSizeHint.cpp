/*
 * Holds one point in static storage, copied in and out.
 */
#include "paint/LayerSizeHint.h"

namespace {
tCPoint gLayerSizeHint;
}  // namespace

tCPoint GetLayerSizeHint() { return gLayerSizeHint; }
void SetLayerSizeHint(tCPoint size) { gLayerSizeHint = size; }
