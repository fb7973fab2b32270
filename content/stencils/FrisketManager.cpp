/*
 * Keeps a list of stencils and ties it to the canvas, which holds this manager as its stencil
 * constraint while the list has entries. Removing a stencil, changing the canvas and destruction
 * all end in SyncCanvasStencils, which settles that link. The list holds plain pointers and does
 * not own them, so a stencil must leave through RemoveStencil before it dies. Refreshes pass an
 * old and a new area to the rebuilds, in canvas coordinates for the protection mask and window
 * coordinates for the edge image.
 */
#include "content/stencils/FrisketManager.h"

#include <chrono>

#include "canvas/Canvas.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Backdrop.h"
#include "paint/LayerBackbone.h"
#include "paint/undo/UndoStencil.h"

namespace {

// Setting the lowest bit keeps the first seed word from ever being zero.
tCRandom SeededFromTime() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return {static_cast<uint32_t>(now) | 1u, static_cast<uint32_t>(now >> 32) ^ 0x9E3779B9u};
}

}  // namespace

CTN3FrisketManager::CTN3FrisketManager() : m_random(SeededFromTime()) {}

CTN3FrisketManager::~CTN3FrisketManager() {
  // The stencils live on in the container while the window closes.
  for (int i = 0; i < m_stencils.GetCount(); ++i) m_stencils[i]->SetHost(nullptr);
  // The list must be empty before the sync, which would otherwise hand the canvas a pointer to
  // this dying manager.
  m_stencils.RemoveAll();
  SyncCanvasStencils();
}

int CTN3FrisketManager::Init(CBackdrop* backdrop) {
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  SetCanvas(canvas);
  if (!backdrop) return 0;
  m_container = backdrop->FindChildById(kContainerId);
  if (!m_container) return kResultResourceNotFound;
  m_container->EnableEvents(kEventGesture, 0);
  return 0;
}

// The old canvas is detached first, so it keeps no pointer to this manager; null just detaches.
void CTN3FrisketManager::SetCanvas(CCanvas* canvas) {
  if (m_canvas && m_canvas != canvas) {
    m_canvas->SetStencils(nullptr);
    m_canvas->SetStencilsActive(0);
  }
  m_canvas = canvas;
  SyncCanvasStencils();
}

CFrisketWidget* CTN3FrisketManager::GetAt(int index) const {
  return index >= 0 && index < m_stencils.GetCount() ? m_stencils[index] : nullptr;
}

CFrisketWidget* CTN3FrisketManager::FindById(int32_t id) const {
  for (int i = 0; i < m_stencils.GetCount(); ++i)
    if (m_stencils[i]->id == id) return m_stencils[i];
  return nullptr;
}

int CTN3FrisketManager::IndexOf(const CFrisketWidget* stencil) const {
  if (!stencil) return -1;
  for (int i = 0; i < m_stencils.GetCount(); ++i)
    if (m_stencils[i] == stencil) return i;
  return -1;
}

// The cast to a base class can shift the address, so both forms are compared. The payload is never
// dereferenced, so a stale value simply finds nothing.
CFrisketWidget* CTN3FrisketManager::StencilOfPayload(int64_t payload) const {
  for (int i = 0; i < m_stencils.GetCount(); ++i) {
    CFrisketWidget* stencil = m_stencils[i];
    if (payload == PayloadOf(stencil) || payload == PayloadOf(static_cast<CUndoStencil*>(stencil)))
      return stencil;
  }
  return nullptr;
}

// Flags are only cleared here, when the list is empty; with stencils left, they stay as they were.
void CTN3FrisketManager::SyncCanvasStencils() {
  if (!m_canvas) return;
  m_canvas->SetStencils(m_stencils.GetCount() > 0 ? this : nullptr);
  if (m_stencils.GetCount() == 0) {
    m_canvas->SetStencilsActive(0);
    m_canvas->SetStencilMaskActive(0);
  }
}

// The stencil must still be alive, since its bounds are read for the rebuild. One that is not
// listed gives 0, so a repeated call does nothing.
int CTN3FrisketManager::RemoveStencil(CFrisketWidget* stencil) {
  const int index = IndexOf(stencil);
  if (index < 0) return 0;
  // Out of the list first: the rebuilds then leave it out.
  m_stencils.RemoveAt(index, 1);
  if (m_touch.stencil == stencil) m_touch = SStencilDrag{};
  if (m_requestStencil == stencil) m_requestStencil = nullptr;
  // Its overlay ends with it.
  if (m_overlay.stencil == stencil) {
    // Cleared before EndTransform, so a report made during that call finds no stencil here.
    m_overlay = SStencilDrag{};
    if (CLayerBackbone* backbone = GetLayerBackbone()) backbone->EndTransform(this, 1);
  }
  // A failed rebuild is returned only after the sync, so the canvas link is settled either way.
  const int result = RefreshStencilAreas(stencil);
  SyncCanvasStencils();
  return result;
}

void CTN3FrisketManager::ForgetStencil(CFrisketWidget* stencil) { RemoveStencil(stencil); }

int CTN3FrisketManager::SetAllShown(int shown) {
  SendToBackbone(kMessageWillChange, this, 0);
  for (int i = 0; i < m_stencils.GetCount(); ++i) m_stencils[i]->SetShown(shown, 0, 0);
  if (m_container) m_container->Present();
  return 0;
}

// A failure in the mask rebuild returns at once and leaves the edge image untouched.
int CTN3FrisketManager::RefreshStencilAreas(CFrisketWidget* stencil) {
  if (!stencil) return kResultBadParameter;
  if (stencil->ProtectsPaint()) {
    const tCRect bounds = stencil->GetCanvasBounds();
    if (const int result = RebuildProtectionMask(bounds, bounds)) return result;
  }
  if (stencil->GuidesStrokes()) {
    const tCRect frame = stencil->GetFrame();
    if (const int result = RebuildEdgeImage(frame, frame)) return result;
  }
  return 0;
}

// The caller must take both old areas before it changes the stencil; the new ones are read here.
int CTN3FrisketManager::RefreshChanged(CFrisketWidget* stencil, const tCRect& oldCanvas,
                                       const tCRect& oldWindow) {
  if (stencil->ProtectsPaint()) {
    if (const int result = RebuildProtectionMask(oldCanvas, stencil->GetCanvasBounds()))
      return result;
  }
  if (stencil->GuidesStrokes()) return RebuildEdgeImage(oldWindow, stencil->GetFrame());
  return 0;
}

// Must run before the canvas takes its new size, because the old size is read from it.
int CTN3FrisketManager::AdaptToCanvasResize(const CanvasResizeInfo* info) {
  if (!m_canvas || !info) return 0;
  const float oldWidth = static_cast<float>(m_canvas->GetWidth());
  const float oldHeight = static_cast<float>(m_canvas->GetHeight());
  for (int i = 0; i < m_stencils.GetCount(); ++i) {
    CFrisketWidget* stencil = m_stencils[i];
    if (info->scaleContent && oldWidth > 0.0f && oldHeight > 0.0f) {
      const float sx = static_cast<float>(info->width) / oldWidth;
      const float sy = static_cast<float>(info->height) / oldHeight;
      // Scale is a single factor and follows the width alone, while the position follows both
      // sides.
      stencil->SetScale(stencil->scale * sx, 0, 0);
      stencil->pinOffset = stencil->pinOffset * sx;
      stencil->position = {stencil->position.x * sx, stencil->position.y * sy};
    } else {
      // Positions count from the canvas centre, so they shift as the centre moves against the
      // content. Going from 100 to 200 wide with offsetX 0 subtracts 50; with offsetX 50 the
      // stencil stays put.
      stencil->position =
          stencil->position -
          tCPointF{(static_cast<float>(info->width) - oldWidth) / 2.0f -
                       static_cast<float>(info->offsetX),
                   (static_cast<float>(info->height) - oldHeight) / 2.0f -
                       static_cast<float>(info->offsetY)};
    }
  }
  return 0;
}

CLayerCanvas* CTN3FrisketManager::GetStencilCanvas() { return m_canvas; }

int CTN3FrisketManager::RebuildProtection(const tCRect& canvasRect) {
  return RebuildProtectionMask(canvasRect, canvasRect);
}

int CTN3FrisketManager::RebuildEdges(const tCRect& windowRect) {
  return RebuildEdgeImage(windowRect, windowRect);
}

int CTN3FrisketManager::AnnounceChange(CFrisketWidget* stencil) {
  SendToBackdrop(kMessageThumbnailChanged, this, PayloadOf(stencil));
  return 0;
}
