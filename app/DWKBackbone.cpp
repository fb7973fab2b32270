#include "app/DWKBackbone.h"

#include "content/stencils/FrisketWidget.h"
#include "content/tracing/TracingManager.h"
#include "content/stickers/StickerLayer.h"
#include "paint/canvas/Canvas.h"
#include "paint/textlayer/TextLayer.h"

CDWKBackbone::CDWKBackbone() {
  RegisterTextLayerCreator();
  RegisterStickerLayerCreator();
  RegisterTracingManagerCreator();
  SetBackboneTarget(this);
  SetLayerBackbone(&m_layerServices);
}

CDWKBackbone::~CDWKBackbone() {
  SetLayerBackbone(nullptr);
  if (GetBackboneTarget() == this) SetBackboneTarget(nullptr);
  // The canvas goes before the history that its layers record into.
  m_canvas.reset();
}

void CDWKBackbone::SetCanvas(std::unique_ptr<CCanvas> canvas) {
  m_canvas = std::move(canvas);
  if (!m_canvas) return;
  m_canvas->Init();
  m_canvas->SetUndoManager(&m_undo);
}

SLayerXFormState* CDWKBackbone::CLayerServices::GetLiveLayerXForm() {
  return &m_owner.m_renderer.GetLayerXFormState();
}

CImage16* CDWKBackbone::CLayerServices::GetActiveSelectionMask() {
  CCanvas* canvas = m_owner.m_canvas.get();
  return canvas && canvas->GetSelectionMode() ? canvas->GetSelectionMask() : nullptr;
}

int CDWKBackbone::Init() { return m_update.InitNetwork(); }

int CDWKBackbone::Tick() { return m_update.Tick(); }

int CDWKBackbone::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (const int taken = m_update.OnMessage(code, sender, payload, set)) return taken;
  switch (code) {
    case kMessagePaintingSetUp:
      if (!m_canvas) return 0;
      return m_undo.Reset(m_canvas->GetWidth(), m_canvas->GetHeight(), m_canvas.get()) ==
                     kResultSuccess
                 ? kResultHandled
                 : kResultOutOfMemory;
    case kMessageCanUndo:
      return m_undo.CanUndo();
    case kMessageCanRedo:
      return m_undo.CanRedo();
    case kMessageRecordStencils:
    case kMessageRecordStencilsRemoved:
    case kMessageRecordStencilAdded:
    case kMessageRecordStencilCreated:
      return RecordStencilChange(code, sender, payload);
    default:
      if (m_canvas) {
        if (const int answered = m_canvas->OnMessage(code, sender, payload, set)) return answered;
      }
      // A set message none of the hub's members took is the interface's:
      // the update result reaches the news pane so.
      return set ? SendToBackdrop(code, sender, payload) : 0;
  }
}

int CDWKBackbone::RecordStencilChange(uint32_t code, tCCmdTarget* sender, int64_t payload) {
  CFrisketWidget* stencil = PointerOf<CFrisketWidget>(payload);
  switch (code) {
    case kMessageRecordStencils:
      m_undo.RecordStencils(stencil, 0);
      break;
    case kMessageRecordStencilsRemoved:
      m_undo.RecordStencils(stencil, 1);
      break;
    case kMessageRecordStencilAdded:
      m_undo.RecordStencilAdded(stencil);
      break;
    default:
      m_undo.RecordStencilCreated(dynamic_cast<CFrisketWidget*>(sender),
                                  static_cast<int32_t>(payload));
      break;
  }
  return kResultHandled;
}
