/*
 * Passes interface commands on to the object that can carry them out: the backdrop, the
 * application, or the reference, stencil, canvas preset or preset manager. Each command looks its
 * target up when it is called, so a missing one is met there: window, language and reference
 * commands then return 0, stencil and canvas commands report that they are not implemented, and
 * preset commands fall back to the base class. Stencils from a picture share MakeStencil, which
 * announces the new stencil to the backbone.
 */
#include "app/DWKUIManager.h"

#include <new>

#include "app/DWKApp.h"
#include "app/DWKBackdrop.h"
#include "content/library/CanvasPresetManager.h"
#include "content/presets/PresetManager.h"
#include "content/references/ReferenceManager.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "ui/manager/InterfaceManagers.h"

namespace {

// Null both when no manager is registered under this number and when it is of another class.
CTN3ReferenceManager* References(const CTN3UIManager& ui) {
  return dynamic_cast<CTN3ReferenceManager*>(ui.GetManager(InterfaceManager::kReferences));
}

}  // namespace

int CDWKUIManager::ToggleWindowSize() {
  auto* backdrop = dynamic_cast<CDWKBackdrop*>(GetBackdrop());
  return backdrop ? backdrop->ToggleWindowSize() : 0;
}

int CDWKUIManager::SwitchLanguage(int index) {
  auto* app = dynamic_cast<CDWKApp*>(GetApp());
  // The cast wraps a negative index: -1 arrives as 4294967295.
  return app ? app->SwitchLanguage(static_cast<uint32_t>(index)) : 0;
}

int CDWKUIManager::LoadReferenceImage(const tCFRef* file) {
  CTN3ReferenceManager* references = References(*this);
  return references ? references->UserLoadReferenceImage(file) : 0;
}

int CDWKUIManager::SetReferenceVisibility(int visible) {
  CTN3ReferenceManager* references = References(*this);
  return references ? references->SetReferenceVisibility(visible, -1, 1) : 0;
}

int CDWKUIManager::LoadStencilFromFile(int mode, tCStream* stream) {
  // The manager is tested before the stream, so no file is asked for when nothing could take the
  // stencil.
  if (!GetFrisketManager()) return kResultNotImplemented;
  // The file is chosen and comes back here as the stream command's.
  if (!stream) return CTN3UIManager::LoadStencilFromFile(mode, nullptr);
  // The place -1, -1 stands for the default place.
  return MakeStencil(mode, stream, {-1, -1});
}

int CDWKUIManager::PlaceStencilFromStream(tCStream* stream, tCPoint place) {
  if (!GetFrisketManager()) return kResultNotImplemented;
  // A stencil placed this way has mode 0. Unlike LoadStencilFromFile, a null stream is an error
  // here and asks for no file.
  return stream ? MakeStencil(0, stream, place) : kResultBadParameter;
}

// Both callers have checked the manager and the stream, and neither is tested again here. A new
// caller must do the same.
int CDWKUIManager::MakeStencil(int mode, tCStream* stream, tCPoint place) {
  CTN3FrisketManager* stencils = GetFrisketManager();
  auto* image = new (std::nothrow) CImage8();
  if (!image) return kResultOutOfMemory;
  // A stencil is no larger than a painting may be.
  if (const int result = LoadImageWithin(stream, image, nullptr, ImageSideBounds{1, 32000})) {
    // No stencil has taken the picture yet, so it is still deleted here.
    delete image;
    return result;
  }
  StencilCreateRequest request;
  request.image = image;
  request.mode = mode;
  request.x = place.x;
  request.y = place.y;
  // The stencil owns the picture from here, made or not.
  CFrisketWidget* stencil = stencils->CreateStencil(&request);
  if (!stencil) return kResultCreateFailed;
  // Its placing is a step of its own, undone by taking it away, except for
  // one dropped under the pointer out of the pane.
  constexpr tCPoint kAtPointer{-2, -2};
  // With -2, -2 the message is left out and the stencil is made without that undo step; the
  // default place -1, -1 does send it.
  if (place != kAtPointer)
    SendToBackbone(CTN3FrisketManager::kMessageCreatedFromData, stencil, PayloadOf(stencil));
  return 0;
}

// The point holds x in its low 32 bits and y in its high 32 bits: x = 300 and y = 200 arrive as
// 200 * 4294967296 + 300. The value 0 means no point, so the window point 0, 0 also leads to the
// default place.
int CDWKUIManager::CreateRulerAtPoint(int64_t point) {
  CTN3FrisketManager* stencils = GetFrisketManager();
  if (!stencils) return kResultNotImplemented;
  StencilCreateRequest request;
  request.shape = CFrisketWidget::kShapeRuler;
  request.mode = CFrisketWidget::kModeRuler;
  // "Create Ruler" gives no point: the ruler goes to the default place,
  // not to the window's corner under the menu bar.
  request.x = point ? static_cast<int32_t>(point & 0xFFFFFFFF) : -1;
  // The shift is on a signed value, so a negative y keeps its sign.
  request.y = point ? static_cast<int32_t>(point >> 32) : -1;
  CFrisketWidget* ruler = stencils->CreateStencil(&request);
  if (!ruler) return kResultCreateFailed;
  // A ruler is announced wherever it goes; the exception for the pointer in MakeStencil does not
  // apply here.
  SendToBackbone(CTN3FrisketManager::kMessageCreatedFromData, ruler, PayloadOf(ruler));
  return 0;
}

int CDWKUIManager::SetStencilsVisibility(int shown) {
  CTN3FrisketManager* stencils = GetFrisketManager();
  return stencils ? stencils->SetAllShown(shown) : kResultNotImplemented;
}

int CDWKUIManager::LoadCanvasGrain(tCStream* stream) {
  CTN3CanvasPresetManager* presets = GetCanvasPresetManager();
  return presets ? presets->LoadGrainFromStream(stream) : kResultNotImplemented;
}

int CDWKUIManager::AddCanvasPreset(int32_t category) {
  CTN3CanvasPresetManager* presets = GetCanvasPresetManager();
  return presets ? presets->SaveCanvasPreset(category, nullptr) : kResultNotImplemented;
}

int CDWKUIManager::CreateContentCategory(uint32_t command, const tCString& name) {
  constexpr uint32_t kAddPresetCategory = 0xB2DFA0FDu;
  CTN3PresetManager* presets = GetPresetManager();
  // Any other command, or a missing preset manager, is left to the base class.
  if (command != kAddPresetCategory || !presets)
    return CTN3UIManager::CreateContentCategory(command, name);
  return presets->CreateCategory(name);
}

int CDWKUIManager::OpenUserPresetFolder() {
  CTN3PresetManager* presets = GetPresetManager();
  return presets ? presets->OpenUserPresetFolder() : CTN3UIManager::OpenUserPresetFolder();
}
