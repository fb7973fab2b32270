/*
 * Builds, wires up, drives and takes down the hub that holds the painting's canvas, renderer and
 * tools. The constructor publishes the hub and its service objects through process-wide pointers,
 * the destructor withdraws them, and Init makes the larger objects in the order they need one
 * another. A message enters at OnMessage and passes the update client, the hub's own handler, the
 * members and, when it is a set, the backdrop and the script manager, until one of them settles
 * it. TickWork moves on whatever must proceed without input.
 */
#include "app/DWKBackbone.h"

#include <new>

#include "app/DWKBackdrop.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/tracing/TracingManager.h"
#include "document/PaintingWriter.h"
#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/app/WinWindow.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "plugins/PSFilterPluginManager.h"
#include "tools/autopaint/Picturizer2000.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolTable.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/script/RecordControls.h"

// The published objects are members of the hub, so their addresses hold only while it lives; a
// pointer newly published here needs its withdrawal in the destructor.
CDWKBackbone::CDWKBackbone() {
  BuildStrokeFalloffTable();
  RegisterTextLayerCreator();
  RegisterStickerLayerCreator();
  RegisterTracingManagerCreator();
  SetBackboneTarget(this);
  SetLayerBackbone(&m_layerServices);
  m_pointerInput.SetStickerPressHandler(&PressOnStickerLayer);
  SetToolPaintSource(&m_paintSource);
  m_script.SetHost(&m_scriptServices);
  SetApplicationScriptManager(&m_script);
  SetApplicationCanvasHighlight(&m_xform.GetHighlights());
}

// The owned objects still send to the backbone while they go, so it stops
// being the target first.
CDWKBackbone::~CDWKBackbone() {
  // Each pointer is cleared only while it still names this hub's object, so a registration made
  // since by another owner is left alone.
  if (GetBackboneTarget() == this) SetBackboneTarget(nullptr);
  if (GetApplicationScriptManager() == &m_script) SetApplicationScriptManager(nullptr);
  if (GetApplicationCanvasHighlight() == &m_xform.GetHighlights())
    SetApplicationCanvasHighlight(nullptr);
  // A replayed stroke is given up while the canvas and the tools still exist.
  m_script.AbandonReplayedStroke();
  // The canvas goes before the history that its layers record into, and
  // before the tools it points at.
  m_canvas.reset();
  // The overlay is told directly, because the hub is no longer the backbone target by now.
  m_xform.OnMessage(kMessageCanvasChanged, this, 0, 1);
  m_renderer.reset();
  // The list holds plain pointers that nothing else here deletes. The current tool is cleared
  // first so that it cannot outlive the tool it names.
  m_currentTool = nullptr;
  for (int i = 0; i < m_tools.GetCount(); ++i) delete m_tools[i];
  m_tools.RemoveAll();
  m_filters.reset();
  m_stickers.reset();
  m_autoPainter.reset();
  // These two go last, so that the canvas and tools destroyed above could still reach the paint
  // source and the layer services.
  if (GetToolPaintSource() == &m_paintSource) SetToolPaintSource(nullptr);
  if (GetLayerBackbone() == &m_layerServices) SetLayerBackbone(nullptr);
}

// Null is accepted and leaves the hub without a canvas. Only the overlay hears of the change here,
// whereas Init announces its canvas through the backbone.
void CDWKBackbone::SetCanvas(std::unique_ptr<CCanvas> canvas) {
  m_canvas = std::move(canvas);
  m_xform.OnMessage(kMessageCanvasChanged, this, PayloadOf(m_canvas.get()), 1);
  if (!m_canvas) return;
  m_canvas->Init();
  m_canvas->SetUndoManager(&m_undo);
  m_canvas->SetPointerRouter(&m_pointerInput);
}

// Memory running out gives null instead of an exception, which Init turns into a result code;
// NewRenderer does the same for SelectStandardRenderer.
std::unique_ptr<CCanvas> CDWKBackbone::NewCanvas() {
  return std::unique_ptr<CCanvas>(new (std::nothrow) CCanvas());
}

std::unique_ptr<CTN3Renderer> CDWKBackbone::NewRenderer() {
  return std::unique_ptr<CTN3Renderer>(new (std::nothrow) CTN3Renderer());
}

void CDWKBackbone::CScriptServices::ShowRecordingControls() {
  CTN3UIManager* ui = GetUIManager();
  CTN3Pane* controls =
      ui ? ui->FindPane(CTN3ScriptRecordControls::kPaneId, nullptr, 1, nullptr) : nullptr;
  if (controls && !controls->IsShown()) controls->Open(1, 1, 0, 0, nullptr);
}

// Only leaves a note: TellLossesWhenIdle picks it up during TickWork, and the requested tick makes
// sure that this comes about even without input.
void CDWKBackbone::CScriptServices::TellRecordingRefused() {
  m_owner.m_recordingRefusedUntold = 1;
  TickDemand().RequestTick();
}

int CDWKBackbone::CScriptServices::IsEscapeHeld() {
  CAppBase* const app = GetApp();
  return app && app->IsKeyDown(platform::kKeyEscape) ? 1 : 0;
}

int CDWKBackbone::CScriptServices::GetPaintingSize(int* width, int* height) {
  CCanvas* const canvas = m_owner.m_canvas.get();
  // Without a canvas the caller's width and height stay untouched, so they may be read only after
  // a result of 1.
  if (!canvas) return 0;
  *width = canvas->GetWidth();
  *height = canvas->GetHeight();
  return 1;
}

// The view is the main window's backdrop, as the recording's playback fits
// its placement to it.
int CDWKBackbone::CScriptServices::DescribePainting(SScriptPaintingDescription* description) {
  // The view is filled in before the canvas is looked for, so it may be set even when the result
  // is 0. Without a window or backdrop the view fields keep the caller's values.
  if (CWinWindow* const window = GetMainWindow()) {
    if (CWindowBackdrop* const backdrop = window->GetBackdrop()) {
      description->viewWidth = backdrop->GetWidth();
      description->viewHeight = backdrop->GetHeight();
    }
  }
  CCanvas* const canvas = m_owner.m_canvas.get();
  if (!canvas) return 0;
  description->name = m_owner.m_project.name;
  description->width = canvas->GetWidth();
  description->height = canvas->GetHeight();
  description->resolution = m_owner.m_project.resolution;
  return 1;
}

int CDWKBackbone::CScriptServices::WriteStartupFeatures(tCStream* stream, uint32_t sections) {
  if (!m_owner.m_canvas) return kResultResourceNotFound;
  return WritePaintingStream(&m_owner.m_paintingServices, stream, sections);
}

int CDWKBackbone::CScriptServices::EnsureOffscreenImage(int width, int height) {
  CWinWindow* const window = GetMainWindow();
  // The cast gives null for a missing backdrop as well as for one of another type, so both end as
  // not implemented.
  auto* const backdrop = window ? dynamic_cast<CDWKBackdrop*>(window->GetBackdrop()) : nullptr;
  return backdrop ? backdrop->EnsureOffscreenImage(width, height, 0) : kResultNotImplemented;
}

int CDWKBackbone::Quitting() {
  CAppBase* const app = GetApp();
  return app && app->IsQuitting() ? 1 : 0;
}

void CDWKBackbone::ReportFailure(int code, const char16_t* text) {
  if (CAppBase* const app = GetApp()) app->ShowErrorMessage(code, tCString(text));
}

int CDWKBackbone::Init() {
  if (const int script = m_script.Initialise()) return script;
  if (m_canvas) {
    // Whoever keeps the canvas lets go of it while it still exists.
    SendToBackbone(kMessageCanvasChanged, this, 0);
    m_canvas.reset();
    // The history replays onto the canvas it was recorded on.
    m_undo.Reset(0, 0, nullptr);
  }
  m_canvas = NewCanvas();
  if (!m_canvas) {
    ReportFailure(kResultCreateFailed, u"Failed to create the canvas object.");
    return kResultCreateFailed;
  }
  m_canvas->SetUndoManager(&m_undo);
  m_canvas->SetPointerRouter(&m_pointerInput);
  if (const int result = m_canvas->Init()) {
    ReportFailure(result, u"Failed to initialise the canvas object.");
    return result;
  }
  // Announced only once its own Init has succeeded, so no listener receives a canvas that failed
  // to start.
  SendToBackbone(kMessageCanvasChanged, this, PayloadOf(m_canvas.get()));
  // The box shows the renderer's own code, but the caller gets kResultCreateFailed whatever the
  // cause was.
  if (const int result = SelectStandardRenderer()) {
    ReportFailure(result, u"Failed to select the standard renderer.");
    return kResultCreateFailed;
  }
  m_stickers.reset(new (std::nothrow) CStickerManager());
  if (!m_stickers) return kResultOutOfMemory;
  m_autoPainter.reset(new (std::nothrow) CPicturizer2000());
  if (!m_autoPainter) {
    ReportFailure(kResultOutOfMemory, u"Failed to create auto painter.");
    return kResultCreateFailed;
  }
  m_fonts.Refresh();
  // In the tool table's order; the canvas is handed the eraser as it is
  // made, and the selection tool the canvas whose mask it edits.
  for (const SToolRow& row : kToolTable) {
    // A tool that cannot be made comes back null and does not end Init; the cast below then gives
    // null too and is passed over.
    CToolBase* const tool = CreateTool(row.id);
    if (row.id == kEraserToolId) m_canvas->SetEraserTool(tool);
    if (auto* selection = dynamic_cast<CSelectionTool*>(tool))
      selection->SetSelectionCanvas(m_canvas.get());
  }
  return m_update.InitNetwork();
}

int CDWKBackbone::SelectStandardRenderer() {
  // The old renderer goes before the new one is made, and the new one is stored only after SetUp,
  // so each failure below leaves m_renderer null.
  m_renderer.reset();
  std::unique_ptr<CTN3Renderer> renderer = NewRenderer();
  if (!renderer) return kResultOutOfMemory;
  if (const int lit = renderer->SetUp()) return lit;
  m_renderer = std::move(renderer);
  // The members hear of the new renderer; the interface and the script do
  // not (a query is not passed to them).
  const int result = OnMessage(kMessageRedraw, this, 0, 0);
  // Handled is a non-zero answer but no failure: a member that dealt with the redraw itself ends
  // the pass-on with it.
  if (result != kResultSuccess && result != kResultHandled) {
    m_renderer.reset();
    return result;
  }
  return kResultSuccess;
}

CToolBase* CDWKBackbone::GetTool(int id, int create) {
  if (CToolBase* const tool = FindToolById(m_tools, id)) return tool;
  return create ? CreateTool(id) : nullptr;
}

// The automatic painter's step comes before the script's tick; the update
// transfer's result does not stop the tick.
int CDWKBackbone::TickWork() {
  // Playback and transfers go on without input.
  if (m_script.GetMode() == kScriptPlaying || m_update.IsTransferring()) TickDemand().RequestTick();
  m_update.Tick();
  if (m_autoPainter) {
    // A non-zero result from the painter ends this tick, so the restart copy, the pending notices
    // and the script wait for a later one.
    if (const int result = m_autoPainter->Advance()) return result;
  }
  KeepRestartPaintingOnTick(platform::MonotonicMilliseconds());
  TellLossesWhenIdle();
  return m_script.Tick();
}

// A non-zero answer from the update client ends the message before the hub sees it. After that a
// member's non-zero answer outranks the hub's own: with Forward(), which is 0, a member answering
// 2 gives 2, and silence from all gives 0. With Stop(5) the members are not asked and the result
// is 5.
int CDWKBackbone::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (const int taken = m_update.OnMessage(code, sender, payload, set)) return taken;
  const SOwnAnswer own = HandleOwn(code, sender, payload, set);
  if (!own.forward) return own.result;
  const int forwarded = ForwardToMembers(code, sender, payload, set);
  return forwarded ? forwarded : own.result;
}

int CDWKBackbone::ForwardToMembers(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                   int set) {
  // While the application quits the members hear nothing more, though the hub's own handling in
  // OnMessage has already run.
  if (Quitting()) return 0;
  // The order matters, since the first non-zero answer keeps the message from those after it. The
  // pointers are read after HandleOwn, so the message meets the canvas and tool which that
  // handling left in place.
  tCCmdTarget* const members[] = {&m_xform,       m_canvas.get(),  m_renderer.get(),
                                  m_stickers.get(), m_currentTool, m_filters.get()};
  for (tCCmdTarget* member : members) {
    if (!member) continue;
    if (const int answered = member->OnMessage(code, sender, payload, set)) return answered;
  }
  // A query ends here with 0 when no member answered; SelectStandardRenderer relies on this for
  // its redraw.
  if (!set) return 0;
  if (const int answered = SendToBackdrop(code, sender, payload)) return answered;
  return m_script.OnMessage(code, sender, payload, set);
}

void CDWKBackbone::SetModified(int modified) {
  m_project.modified = modified;
  // Counts each change, even when the flag is already set: two calls with 1 raise the counter by
  // 2, while a call with 0 clears the flag and leaves the counter alone. The flag by itself could
  // not show that the painting changed again after a restart copy.
  if (modified) ++m_changes;
}

CTabletManager* GetTabletManager() {
  CAppBase* const app = GetApp();
  return app ? app->GetTabletManager() : nullptr;
}
