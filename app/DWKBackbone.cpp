#include "app/DWKBackbone.h"

#include "content/stencils/FrisketWidget.h"
#include "content/tracing/TracingManager.h"
#include "content/stickers/StickerLayer.h"
#include "framework/app/AppBase.h"
#include "platform/VirtualKeys.h"
#include "paint/canvas/Canvas.h"
#include "paint/textlayer/TextLayer.h"
#include "tools/base/StrokeFalloffTable.h"

CDWKBackbone::CDWKBackbone() {
  BuildStrokeFalloffTable();
  RegisterTextLayerCreator();
  RegisterStickerLayerCreator();
  RegisterTracingManagerCreator();
  SetBackboneTarget(this);
  SetLayerBackbone(&m_layerServices);
  m_script.SetHost(&m_scriptServices);
  SetApplicationScriptManager(&m_script);
}

CDWKBackbone::~CDWKBackbone() {
  if (GetApplicationScriptManager() == &m_script) SetApplicationScriptManager(nullptr);
  m_script.AbandonReplayedStroke();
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

int CDWKBackbone::CScriptServices::IsEscapeHeld() {
  CAppBase* const app = GetApp();
  return app && app->IsKeyDown(platform::kKeyEscape) ? 1 : 0;
}

int CDWKBackbone::CScriptServices::GetPaintingSize(int* width, int* height) {
  CCanvas* const canvas = m_owner.m_canvas.get();
  if (!canvas) return 0;
  *width = canvas->GetWidth();
  *height = canvas->GetHeight();
  return 1;
}

int CDWKBackbone::ApplyStartupFeatures(tCStream*, float) { return kResultBadParameter; }

int CDWKBackbone::Init() {
  const int renderer = m_renderer.SetUp();
  const int network = m_update.InitNetwork();
  const int script = m_script.Initialise();
  if (renderer) return renderer;
  return network ? network : script;
}

// The script plays after the other members have had their tick.
int CDWKBackbone::Tick() {
  const int update = m_update.Tick();
  const int script = m_script.Tick();
  return update ? update : script;
}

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
    case kMessageUndo:
    case kMessageRedo:
      return ReplayStep(code == kMessageUndo ? 1 : 0);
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
      if (set) {
        if (const int answered = SendToBackdrop(code, sender, payload)) return answered;
      }
      CAppBase* const app = GetApp();
      if (!app || !app->IsQuitting()) m_script.OnMessage(code, sender, payload, set);
      return 0;
  }
}

int CDWKBackbone::ReplayStep(int undo) {
  if (!m_canvas || m_canvas->autoPaintBusy || m_canvas->viewGestureBusy) return 0;
  m_undo.Replay(undo);
  OnMessage(kMessageDocumentModified, this, 0, 1);
  return kResultHandled;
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
