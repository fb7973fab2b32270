#include "paint/LayerBackbone.h"

namespace {
CLayerBackbone* gLayerBackbone = nullptr;
}  // namespace

const CImage8* CLayerBackbone::FindGrainImage(uint64_t) { return nullptr; }
SLayerXFormState* CLayerBackbone::GetLiveLayerXForm() { return nullptr; }

void SetLayerBackbone(CLayerBackbone* backbone) { gLayerBackbone = backbone; }
CLayerBackbone* GetLayerBackbone() { return gLayerBackbone; }
