#include "paint/LayerBackbone.h"

namespace {
CLayerBackbone* gLayerBackbone = nullptr;
}  // namespace

const CImage8* CLayerBackbone::FindGrainImage(uint64_t) { return nullptr; }
int CLayerBackbone::HasCanvas() { return 0; }
CImage16* CLayerBackbone::GetActiveSelectionMask() { return nullptr; }
SLayerXFormState* CLayerBackbone::GetLiveLayerXForm() { return nullptr; }
CTN3Renderer* CLayerBackbone::GetRenderer() { return nullptr; }
uint32_t CLayerBackbone::GetPaintColour() { return 0xFF000000u; }
float CLayerBackbone::GetMetallicValue() { return 0.0f; }
int CLayerBackbone::ExecuteCommand(uint32_t, int64_t, tCCmdTarget*) { return 0; }
CLayerScriptRecorder* CLayerBackbone::GetLayerScriptRecorder() { return nullptr; }

void SetLayerBackbone(CLayerBackbone* backbone) { gLayerBackbone = backbone; }
CLayerBackbone* GetLayerBackbone() { return gLayerBackbone; }
