#include "paint/LayerBackbone.h"

namespace {
CLayerBackbone* gLayerBackbone = nullptr;
}  // namespace

void SetLayerBackbone(CLayerBackbone* backbone) { gLayerBackbone = backbone; }
CLayerBackbone* GetLayerBackbone() { return gLayerBackbone; }
