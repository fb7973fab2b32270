/*
 * Passes each request on to the part of the backbone (m_owner) that can answer it: the canvas, the
 * renderer, the transform or the pointer input's command sink. The canvas, renderer and sink are
 * fetched anew on each call and tested first, because they may be absent. A missing one gives a
 * neutral answer such as null, 0, -1 or an empty size, while RenderToImage returns an error code.
 * The transform calls go to m_xform without such a test and return what it returns.
 */
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"

SLayerXFormState* CDWKBackbone::CLayerServices::GetLiveLayerXForm() {
  return m_owner.m_renderer ? &m_owner.m_renderer->GetLayerXFormState() : nullptr;
}

// Null covers both a missing canvas and a canvas with no selection mode set, so a mask the canvas
// still holds is not handed out while the mode is off.
CImage16* CDWKBackbone::CLayerServices::GetActiveSelectionMask() {
  CCanvas* canvas = m_owner.m_canvas.get();
  return canvas && canvas->GetSelectionMode() ? canvas->GetSelectionMask() : nullptr;
}

void CDWKBackbone::CLayerServices::SetTransformShown(int shown, int present) {
  m_owner.m_xform.SetShown(shown, present);
}

void CDWKBackbone::CLayerServices::EndTransform(tCCmdTarget* target, int present) {
  m_owner.m_xform.EndTransform(target, present);
}

int CDWKBackbone::CLayerServices::HasCanvasView() {
  return m_owner.m_canvas && m_owner.m_canvas->GetWidget() ? 1 : 0;
}

tCPoint CDWKBackbone::CLayerServices::GetCanvasSize() {
  CCanvas* canvas = m_owner.m_canvas.get();
  return canvas ? tCPoint(canvas->GetWidth(), canvas->GetHeight()) : tCPoint();
}

// -1 means there is no canvas to search; 0 could be taken for a layer's index.
int CDWKBackbone::CLayerServices::IndexOfLayer(const CLayerBase* layer) {
  CCanvas* canvas = m_owner.m_canvas.get();
  return canvas ? canvas->GetLayerManager()->IndexOfLayer(layer) : -1;
}

tCCmdTarget* CDWKBackbone::CLayerServices::GetCurrentLayerTarget() {
  CCanvas* canvas = m_owner.m_canvas.get();
  return canvas ? canvas->GetLayerManager()->GetCurrentLayer() : nullptr;
}

// Without a canvas the region is left as the caller passed it and the answer is 0.
int CDWKBackbone::CLayerServices::AddLayerScreenRegion(CRegion& region, int layerIndex,
                                                       const SLayerXFormState& state) {
  CCanvas* canvas = m_owner.m_canvas.get();
  return canvas ? canvas->AddLayerScreenRegion(region, layerIndex, state) : 0;
}

int CDWKBackbone::CLayerServices::RenderToImage(tCRect& rect, int layerIndex, int flags) {
  CCanvas* canvas = m_owner.m_canvas.get();
  CTN3Renderer* renderer = m_owner.m_renderer.get();
  // Both are needed: the canvas supplies the composite image that is drawn into, and the renderer
  // does the drawing.
  if (!canvas || !renderer) return kResultCreateFailed;
  return renderer->RenderToImage(canvas->GetCompositeImage(), canvas, rect, layerIndex, flags);
}

// The answer is 0 whether or not there was a canvas to redraw, so it tells the caller nothing
// about drawing.
int CDWKBackbone::CLayerServices::RedrawRect(const tCRect& rect, int present) {
  if (CCanvas* canvas = m_owner.m_canvas.get()) canvas->RedrawRect(rect, present);
  return 0;
}

// The canvas shows a composite pixel over zoom window pixels.
float CDWKBackbone::CLayerServices::GetDisplayScale() {
  return m_owner.m_canvas ? m_owner.m_canvas->GetZoom() : 1.0f;
}

int CDWKBackbone::CLayerServices::BeginTransform(const XFormRecord* record, XFormCallback callback,
                                                 tCCmdTarget* target, uint32_t userLow,
                                                 uint32_t userHigh) {
  return m_owner.m_xform.BeginTransform(record, callback, target, userLow, userHigh);
}

CLayerCanvas* CDWKBackbone::CLayerServices::GetLayerCanvas() { return m_owner.m_canvas.get(); }

int CDWKBackbone::CLayerServices::CommitTransform() { return m_owner.m_xform.CommitTransform(); }

int CDWKBackbone::CLayerServices::ExecuteCommand(uint32_t id, int64_t parameter,
                                                 tCCmdTarget* target) {
  // The sink takes the target before the parameter, the reverse of this method's own order.
  CCanvasCommandSink* commands = m_owner.m_pointerInput.GetCommandSink();
  return commands ? commands->ExecuteCommand(id, target, parameter) : 0;
}
