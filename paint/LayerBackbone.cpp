/*
 * Answers for a backbone that has no canvas, renderer or overlay: the defaults report nothing
 * found, nothing done or a neutral value, so a derived backbone overrides just what it can supply.
 * One global pointer holds the registered backbone without owning it. GetLayerBackbone returns
 * null while none is set, so callers test the result as CLayer's destructor does.
 */
#include "paint/LayerBackbone.h"

#include "framework/base/Result.h"

namespace {
CLayerBackbone* gLayerBackbone = nullptr;
}  // namespace

const CImage8* CLayerBackbone::FindGrainImage(uint64_t) { return nullptr; }
uint64_t CLayerBackbone::KeepGrainImage(const CImage8&, uint64_t) { return 0; }
void CLayerBackbone::ReleaseGrainImages() {}
int CLayerBackbone::HasCanvas() { return 0; }
CImage16* CLayerBackbone::GetActiveSelectionMask() { return nullptr; }
SLayerXFormState* CLayerBackbone::GetLiveLayerXForm() { return nullptr; }
CTN3Renderer* CLayerBackbone::GetRenderer() { return nullptr; }
int CLayerBackbone::HasCanvasView() { return 0; }
tCPoint CLayerBackbone::GetCanvasSize() { return {}; }
// -1 because 0 is a real index, the bottom of the stack.
int CLayerBackbone::IndexOfLayer(const CLayerBase*) { return -1; }
tCCmdTarget* CLayerBackbone::GetCurrentLayerTarget() { return nullptr; }
int CLayerBackbone::AddLayerScreenRegion(CRegion&, int, const SLayerXFormState&) { return 0; }
int CLayerBackbone::RenderToImage(tCRect&, int, int) { return 0; }
int CLayerBackbone::RedrawRect(const tCRect&, int) { return 0; }
// 1.0 leaves a length unchanged whether it is multiplied or divided by it.
float CLayerBackbone::GetDisplayScale() { return 1.0f; }
int CLayerBackbone::BeginTransform(const XFormRecord*, XFormCallback, tCCmdTarget*, uint32_t,
                                   uint32_t) {
  // A failure, unlike the 0 of RenderToImage or RedrawRect, so that a caller does not take the
  // transform as started.
  return kResultBadParameter;
}
void CLayerBackbone::RestartLiveUpdateTimer() {}
uint32_t CLayerBackbone::GetPaintColour() { return 0xFF000000u; }
float CLayerBackbone::GetMetallicValue() { return 0.0f; }
int CLayerBackbone::ExecuteCommand(uint32_t, int64_t, tCCmdTarget*) { return 0; }
int CLayerBackbone::CommitTransform() { return 0; }
CLayerScriptRecorder* CLayerBackbone::GetLayerScriptRecorder() { return nullptr; }
void CLayerBackbone::UpdateTransformHandles() {}

void SetLayerBackbone(CLayerBackbone* backbone) { gLayerBackbone = backbone; }
CLayerBackbone* GetLayerBackbone() { return gLayerBackbone; }
CLayerCanvas* CLayerBackbone::GetLayerCanvas() { return nullptr; }

const CRichTextFontList* CLayerBackbone::GetInstalledFonts() { return nullptr; }
