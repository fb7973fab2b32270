// The backbone's own work for each message it answers, before the message
// goes on to the members. A message whose work needs the payload's record
// answers 6 for a null one and changes nothing; so do floats that are no
// finite number.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "app/DWKBackbone.h"
#include "content/stickers/StickerManager.h"
#include "app/PenSettings.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "content/library/ContentFolders.h"
#include "content/stencils/FrisketWidget.h"
#include "content/tracing/TracingManager.h"
#include "document/PaintingFileFormat.h"
#include "framework/app/AppBase.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/ResizeRequest.h"
#include "paint/ToolIds.h"
#include "plugins/PSFilterPluginManager.h"
#include "settings/PersistencyManager.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr float kMinResolution = 10.0f;
constexpr float kMaxResolution = 6000.0f;
constexpr float kMaxPrintResolution = 3000.0f;
constexpr int kSizePropertyId = static_cast<int>(3000000100u);

float LimitResolution(float resolution) {
  return std::clamp(resolution, kMinResolution, kMaxResolution);
}

// The filter plug-ins are looked for in the content folders of their kind,
// the extra folders kept in the settings first.
void StartFilterPlugins(CPSFilterPluginManager& filters) {
  const uint32_t kind = CPSFilterPluginManager::kContentKindFilters;
  tCFolderRef builtIn;
  tCFolderRef user;
  GetBuiltInContentFolder(kind, &builtIn, 1);
  GetUserContentFolder(kind, &user, 1);
  filters.SetContentFolders(builtIn, user);
  CTN3UIManager* ui = GetUIManager();
  filters.SetSettings(ui ? ui->GetPersistencyManager() : nullptr);
  filters.Start();
}

}  // namespace

CDWKBackbone::SOwnAnswer CDWKBackbone::HandleOwn(uint32_t code, tCCmdTarget* sender,
                                                 int64_t payload, int set) {
  switch (code) {
    case kNotifyPaintColour:
      paintColour = static_cast<PixelARGB>(payload);
      return Forward();
    case CDWKUndoManager::kMessageHistoryLost:
      m_historyLostUntold = 1;
      TickDemand().RequestTick();
      return Stop(0);
    case kMessageMainWindowBuilt:
      if (const int result = m_print.Reset()) return Stop(result);
      if (!m_filters) {
        m_filters.reset(new (std::nothrow) CPSFilterPluginManager());
        if (m_filters) StartFilterPlugins(*m_filters);
      }
      return Forward();
    case kMessageNewPainting:
    case kMessageSavePainting:
    case kMessageOpenPainting:
    case kMessageProject:
    case kMessageExportPainting:
    case kMessageUndo:
    case kMessageRedo:
    case kMessagePrint:
    case kMessageDocumentModified:
    case kMessageModifiedFlag:
    case kMessageImageChanged:
    case kMessagePaintingChanged:
      return HandleDocument(code, payload, set);
    case kMessageLayerChanged:
    case kMessageAutoClean:
    case kMessageGiveToolColour:
    case kMessagePaintColour:
    case kMessagePickTool:
    case kMessageDropTool:
    case kMessageToolId:
    case kMessageToolList:
    case kMessageResetTool:
    case kMessageCanAutoClean:
    case kMessageCurrentTool:
    case kMessageToolHasSize:
    case kMessageToolRequest:
    case kMessageToolWeight:
      return HandleTool(code, payload, set);
    case kMessagePressureBias:
    case kMessagePenMode:
    case kMessageMetallicValue:
    case kMessageResolution:
    case kMessageSizeUnit:
    case kMessageCanUndo:
    case kMessageCanRedo:
    case kMessageAutoUpdateCheck:
    case kMessageLighting:
    case kMessageRestartFileExists:
      return HandleSetting(code, payload, set);
    case kMessageBackdropColour:
      return BackdropColour(PointerOf<uint32_t>(payload), set);
    case kMessageResizePainting: {
      auto* const request = PointerOf<SPaintingResizeRequest>(payload);
      if (!m_canvas) return Forward();
      return request ? ResizePainting(request) : Stop(kResultBadParameter);
    }
    // With no painting there is nothing to paint into: refused, as without
    // a tracing picture, so that it is neither recorded nor taken for done.
    case CTracingManager::kMessageToPaint:
      return set && !m_canvas ? Stop(kResultBadParameter) : Forward();
    case kMessagePaintingPicture: {
      CImage* const picture = PointerOf<CImage>(payload);
      CImage* const composite = m_canvas ? m_canvas->GetCompositeImage() : nullptr;
      if (!picture || !composite) return Stop(kResultBadParameter);
      return Stop(ResampleImage(picture, composite, 1));
    }
    case kMessageRestoreRestartPainting:
      if (const int result = RestoreRestartPainting(static_cast<int32_t>(payload))) {
        return Stop(result);
      }
      return Forward();
    case kMessageRecentAdd:
    case kMessageRecentRemove:
    case kMessageRecentCount:
    case kMessageRecentEntry:
    case kMessageRecentLimit:
    case kMessageRecentClear:
      return RecentFiles(code, payload, set);
    case kMessageRecordStencils:
    case kMessageRecordStencilsRemoved:
    case kMessageRecordStencilAdded:
    case kMessageRecordStencilCreated:
      RecordStencilChange(code, sender, payload);
      return Forward();
    default:
      return Forward();
  }
}

CDWKBackbone::SOwnAnswer CDWKBackbone::HandleDocument(uint32_t code, int64_t payload, int set) {
  auto* const project = PointerOf<CProjectInfo>(payload);
  switch (code) {
    case kMessageNewPainting:
      return project ? NewPainting(project) : Stop(kResultBadParameter);
    case kMessageSavePainting:
      return project ? SavePainting(project) : Stop(kResultBadParameter);
    case kMessageOpenPainting:
      return project ? OpenPainting(project) : Stop(kResultBadParameter);
    case kMessageProject: {
      if (set) return Stop(0);
      auto* const answer = PointerOf<CProjectInfo*>(payload);
      if (!answer) return Stop(kResultBadParameter);
      *answer = &m_project;
      return Forward();
    }
    case kMessageExportPainting:
      if (const int result = ExportDocument(PointerOf<tCFRef>(payload))) return Stop(result);
      return Forward();
    case kMessageUndo:
    case kMessageRedo:
      return ReplayStep(code == kMessageUndo ? 1 : 0);
    case kMessagePrint:
      return payload == 0 ? Print() : Forward();
    case kMessageDocumentModified:
      if (set) SetModified(1);
      return Stop(0);
    case kMessageModifiedFlag: {
      auto* const flag = PointerOf<int32_t>(payload);
      if (!flag) return Stop(kResultBadParameter);
      if (set) {
        SetModified(*flag);
      } else {
        *flag = m_project.modified;
      }
      return Stop(0);
    }
    default:  // a picture or the painting changed
      if (set) SetModified(1);
      return Forward();
  }
}

// The reader hands the backbone its own description back; then there is
// nothing to copy, only the limits to apply. A side too large is taken
// down to the largest; one too small is refused, as the file could not
// be opened again.
CDWKBackbone::SOwnAnswer CDWKBackbone::NewPainting(CProjectInfo* request) {
  if (!std::isfinite(request->resolution)) return Stop(kResultBadParameter);
  const int width = std::min(request->width, painting_file::kMaxSide);
  const int height = std::min(request->height, painting_file::kMaxSide);
  if (!painting_file::IsPaintingSide(width) || !painting_file::IsPaintingSide(height))
    return Stop(kResultBadParameter);
  if (m_renderer) m_renderer->lightingEnabled = 1;
  request->width = width;
  request->height = height;
  request->resolution = LimitResolution(request->resolution);
  // The history is sized first, so that a painting it cannot hold leaves
  // the description and the canvas as they were.
  if (const int result = m_undo.Reset(request->width, request->height, m_canvas.get())) {
    return Stop(result);
  }
  if (request != &m_project) {
    m_project.width = request->width;
    m_project.height = request->height;
    m_project.name = request->name;
    m_project.file = request->file;
  }
  TakeResolution(request->resolution);
  TakeSizeUnit(request->sizeUnit);
  // The sheets of the painting before are no longer used.
  if (m_stickers) m_stickers->OnMessage(kMessageNewPainting, this, 0, 1);
  for (int i = 0; i < m_tools.GetCount(); ++i) {
    if (m_tools[i]) m_tools[i]->ResetStrokeCount();
  }
  OnMessage(kMessageGiveToolColour, this, 0, 1);
  SendToBackdrop(kMessagePaintingReady, this, 0);
  int32_t unchanged = 0;
  OnMessage(kMessageModifiedFlag, this, PayloadOf(&unchanged), 1);
  SendToBackdrop(kMessageRefreshTitle, this, 0);
  return Forward();
}

void CDWKBackbone::TakeResolution(float resolution) {
  if (resolution == m_project.resolution) return;
  float announced = resolution;
  SendToBackbone(kMessageResolution, this, PayloadOf(&announced));
  m_project.resolution = resolution;
}

void CDWKBackbone::TakeSizeUnit(int unit) {
  if (unit == m_project.sizeUnit) return;
  int32_t announced = unit;
  SendToBackbone(kMessageSizeUnit, this, PayloadOf(&announced));
  m_project.sizeUnit = unit;
}

// A file that was refused leaves the painting as it was: still marked as
// changed when it was, and the members hear of no open. One that failed
// after the painting was replaced leaves what was read untitled and
// modified, so that no save puts it over the file it was opened instead of.
CDWKBackbone::SOwnAnswer CDWKBackbone::OpenPainting(CProjectInfo* request) {
  if (m_canvas && m_canvas->GetWidget()) m_canvas->GetWidget()->Invalidate(1);
  CBackdrop* const shown = GetMainBackdrop();
  SScreenUpdateHold hold(shown);
  m_paintingReplaced = 0;
  const int result = OpenDocument(request);
  if (result == kResultSuccess) {
    int32_t unchanged = 0;
    OnMessage(kMessageModifiedFlag, this, PayloadOf(&unchanged), 1);
  } else if (m_paintingReplaced) {
    m_project.file = tCFRef();
    SetModified(1);
  }
  hold.Release();
  // The load's redraws were only queued while the hold lasted, and a
  // release does not present: without this the window keeps the painting
  // it showed before until something else draws.
  if (shown) shown->Present();
  SendToBackdrop(kMessageRefreshTitle, this, 0);
  return {result, result == kResultSuccess};
}

CDWKBackbone::SOwnAnswer CDWKBackbone::SavePainting(CProjectInfo* request) {
  const int result = SaveDocument(request);
  // A layered picture file keeps the painting marked as changed.
  if (result == kResultHandled) return {result, true};
  if (result) return Stop(result);
  SetModified(0);
  SendToBackdrop(kMessageRefreshTitle, this, 0);
  return Forward();
}

CDWKBackbone::SOwnAnswer CDWKBackbone::Print() {
  CImage* const composite = m_canvas ? m_canvas->GetCompositeImage() : nullptr;
  if (!composite) return Forward();
  m_print.PrintResolution = std::clamp(m_project.resolution, kMinResolution, kMaxPrintResolution);
  CAppBase* const app = GetApp();
  if (app) app->SaveCursorState();
  const int result = m_print.Print(m_project.name, composite, 1);
  if (app) app->RestoreCursorState();
  return result ? Stop(result) : Forward();
}

// A history that cannot be sized for the new size leaves the description
// at the size it had, as the canvas is taken back to it. A size the file
// could not hold is refused before anything changes.
CDWKBackbone::SOwnAnswer CDWKBackbone::ResizePainting(SPaintingResizeRequest* request) {
  if (!std::isfinite(request->resolution) || !painting_file::IsPaintingSide(request->width) ||
      !painting_file::IsPaintingSide(request->height))
    return Stop(kResultBadParameter);
  SendToBackdrop(kMessageSelectionShown, nullptr, 0);
  SendToBackdrop(kMessageTransformEnding, this, 0);
  // A pasted layer still under its transform is placed first, as the
  // stack's own commands place it: the resize's undo record then holds
  // the layers as they are, at the painting's size.
  if (const int placed = m_canvas->GetLayerManager()->CommitPendingTransform())
    return Stop(placed);
  SResizeRequest stretch;
  stretch.width = request->width;
  stretch.height = request->height;
  // The resolution kept, as the undo history's redo gives it back.
  stretch.reserved0 = std::bit_cast<int32_t>(LimitResolution(request->resolution));
  stretch.reserved1 = request->sizeUnit;
  stretch.resample = request->resample;
  stretch.offsetX = request->offsetX;
  stretch.offsetY = request->offsetY;
  stretch.mode = request->mode;
  if (const int result = m_canvas->Resize(stretch, 1)) return Stop(FailResize(result));
  if (const int result = m_undo.SizeForCanvas(request->width, request->height)) {
    return Stop(FailResize(result));
  }
  m_project.width = request->width;
  m_project.height = request->height;
  request->resolution = LimitResolution(request->resolution);
  TakeResolution(request->resolution);
  TakeSizeUnit(request->sizeUnit);
  if (m_script.GetMode() == kScriptRecording) m_script.RecordPaintingResize(*request);
  SendToBackdrop(kMessageNewPainting, this, PayloadOf(&m_project));
  SendToBackdrop(kMessagePaintingResized, nullptr, 0);
  SendToBackbone(kMessageDocumentModified, this, 0);
  return Forward();
}

void CDWKBackbone::TellLossesWhenIdle() {
  if ((!m_historyLostUntold && !m_recordingRefusedUntold) || Quitting()) return;
  if (GetWindowProcedureDepth() > 0 || (m_canvas && !m_canvas->GetPointerIdle())) {
    TickDemand().RequestTick();
    return;
  }
  // Both in one box: a second box asked while the first is open is dropped.
  tCString text;
  const struct {
    int& untold;
    uint32_t string;
  } losses[] = {{m_historyLostUntold, kStringHistoryLost},
                {m_recordingRefusedUntold, kStringRecordingRefused}};
  tCAppResources* resources = GetAppResources();
  for (const auto& loss : losses) {
    if (!loss.untold) continue;
    loss.untold = 0;
    tCString line;
    if (resources) resources->GetStringTable().GetString(line, static_cast<int>(loss.string), 0);
    if (!text.IsEmpty()) text.Append(u"\n");
    text.Append(line);
  }
  ReportError(kResultReadWriteFailed, text);
}

int CDWKBackbone::FailResize(int code) {
  tCString title;
  if (tCAppResources* resources = GetAppResources()) {
    resources->GetStringTable().GetString(title, static_cast<int>(kStringResizeFailed), 0);
  }
  if (CAppBase* const app = GetApp()) app->ShowErrorMessage(code, title);
  m_undo.Replay(1);
  SendToBackdrop(kMessageNewPainting, this, PayloadOf(&m_project));
  SendToBackdrop(kMessageResizeEnded, this, 1);
  return code;
}

CDWKBackbone::SOwnAnswer CDWKBackbone::ReplayStep(int undo) {
  // A step replayed under a running stroke could take away the layer it
  // paints.
  if (!m_canvas || m_canvas->autoPaintBusy || m_canvas->viewGestureBusy ||
      m_canvas->GetStrokeActive())
    return Stop(0);
  m_undo.Replay(undo);
  OnMessage(kMessageDocumentModified, this, 0, 1);
  return Forward();
}

void CDWKBackbone::RecordStencilChange(uint32_t code, tCCmdTarget* sender, int64_t payload) {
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
}

CDWKBackbone::SOwnAnswer CDWKBackbone::HandleTool(uint32_t code, int64_t payload, int set) {
  CToolBase* const tool = m_currentTool;
  switch (code) {
    case kMessageLayerChanged:
      if (tool && tool->GetAutoClean()) tool->OnMessage(kNotifyPaintColour, this, paintColour, 1);
      OnMessage(kMessageDocumentModified, this, 0, 1);
      return Forward();
    case kMessageAutoClean: {
      auto* const value = PointerOf<int32_t>(payload);
      if (!value) return Stop(kResultBadParameter);
      if (tool) {
        if (set) {
          tool->SetAutoClean(*value);
        } else {
          *value = tool->GetAutoClean();
        }
      }
      return Forward();
    }
    case kMessageGiveToolColour:
      if (tool) tool->OnMessage(kNotifyPaintColour, this, paintColour, 1);
      return Forward();
    case kMessageToolWeight: {
      // The weight is stored as it is given, as the weight dial stores it;
      // a value that is not a number changes nothing.
      auto* const weight = PointerOf<float>(payload);
      if (!weight) return Stop(kResultBadParameter);
      if (set && !std::isfinite(*weight)) return Stop(kResultBadParameter);
      if (tool) {
        if (set) {
          tool->SetMousePressure(*weight);
        } else {
          *weight = tool->GetMousePressure();
        }
      }
      return Forward();
    }
    case kMessagePaintColour:
      if (!set) {
        auto* const colour = PointerOf<PixelARGB>(payload);
        if (!colour) return Stop(kResultBadParameter);
        *colour = paintColour;
      }
      return Forward();
    case kMessagePickTool:
      return PickTool(static_cast<int32_t>(payload));
    case kMessageDropTool:
      m_currentTool = nullptr;
      return Forward();
    case kMessageToolId:
      if (!set) {
        auto* const id = PointerOf<int32_t>(payload);
        if (!id) return Stop(kResultBadParameter);
        *id = tool ? tool->GetToolId() : 0;
      }
      return Forward();
    case kMessageToolList: {
      if (set) return Stop(0);
      auto* const list = PointerOf<const tCArray<CToolBase*>*>(payload);
      if (!list) return Stop(kResultBadParameter);
      *list = &m_tools;
      return Forward();
    }
    case kMessageResetTool:
      // The passing on hands the tool the message a second time.
      if (tool) tool->OnMessage(kMessageResetTool, this, 0, 1);
      return Forward();
    case kMessageCanAutoClean: {
      if (set) return Stop(0);
      auto* const answer = PointerOf<int32_t>(payload);
      if (!answer) return Stop(kResultBadParameter);
      if (tool) *answer = tool->SupportsAutoClean();
      return Forward();
    }
    case kMessageCurrentTool:
      if (!set) {
        auto* const answer = PointerOf<CToolBase*>(payload);
        if (!answer) return Stop(kResultBadParameter);
        *answer = tool;
      }
      return Forward();
    case kMessageToolHasSize: {
      if (set) return Stop(0);
      auto* const answer = PointerOf<int32_t>(payload);
      if (!answer) return Stop(kResultBadParameter);
      *answer = tool ? tool->HasProperty(kSizePropertyId) : 0;
      return Forward();
    }
    default: {  // kMessageToolRequest
      auto* const request = PointerOf<ToolRequest>(payload);
      if (set || !request || request->id == -1) return Stop(0);
      request->tool = GetTool(request->id, request->create);
      return Forward();
    }
  }
}

// An id without a tool keeps the tool that was current: a painting naming
// a tool the program lacks must not leave the painter with none.
CDWKBackbone::SOwnAnswer CDWKBackbone::PickTool(int id) {
  SPenSample sample;
  if (m_currentTool) sample = m_currentTool->GetNewHead().point;
  CToolBase* const picked = GetTool(id, 0);
  if (!picked) {
    ReportFailure(kResultCreateFailed, u"Backbone failed to pick up the requested tool.");
    return Stop(0);
  }
  m_currentTool = picked;
  // The sticker spray finds its sheet again: the library may have changed
  // since it was current.
  if (id == tool_id::kStickerSpray) picked->OnToolMessage(CStickerManager::kMessageReloadLibrary, this, 0, 1);
  // The cursor and the next stroke go on from the same pen state.
  picked->SetCurrentSample(sample);
  return Forward();
}

// The window around the canvas is always drawn opaque.
CDWKBackbone::SOwnAnswer CDWKBackbone::BackdropColour(uint32_t* colour, int set) {
  CBackdrop* const backdrop = GetMainBackdrop();
  if (!colour || !backdrop) return Stop(kResultBadParameter);
  if (!set) {
    *colour = backdrop->GetBackground();
    return Stop(0);
  }
  backdrop->SetBackground(*colour | 0xFF000000u);
  backdrop->Invalidate(1);
  return Stop(0);
}

CDWKBackbone::SOwnAnswer CDWKBackbone::HandleSetting(uint32_t code, int64_t payload, int set) {
  auto* const number = PointerOf<float>(payload);
  auto* const flag = PointerOf<int32_t>(payload);
  if (!flag) return Stop(kResultBadParameter);
  const bool floatSetting =
      code == kMessagePressureBias || code == kMessageMetallicValue || code == kMessageResolution;
  if (set && floatSetting && !std::isfinite(*number)) return Stop(kResultBadParameter);
  switch (code) {
    case kMessagePressureBias:
      if (set) {
        SetPressureBias(*number);
      } else {
        *number = GetPressureBias();
      }
      break;
    case kMessagePenMode:
      if (set) {
        PenModeSetting = *flag;
      } else {
        *flag = PenModeSetting;
      }
      break;
    case kMessageMetallicValue:
      if (set) {
        // The tools mix with a fraction; the announcement carries what is kept.
        *number = std::clamp(*number, 0.0f, 1.0f);
        metallicValue = *number;
      } else {
        *number = metallicValue;
      }
      break;
    case kMessageResolution:
      if (set) {
        SendToBackbone(kMessageDocumentModified, this, 0);
        m_project.resolution = LimitResolution(*number);
      } else {
        *number = m_project.resolution;
      }
      break;
    case kMessageSizeUnit:
      if (set) {
        SendToBackbone(kMessageDocumentModified, this, 0);
        m_project.sizeUnit = *flag;
      } else {
        *flag = m_project.sizeUnit;
      }
      break;
    case kMessageCanUndo:
      *flag = m_undo.CanUndo();
      break;
    case kMessageCanRedo:
      *flag = m_undo.CanRedo();
      break;
    case kMessageAutoUpdateCheck:
      if (set) {
        m_autoUpdateCheck = *flag;
      } else {
        *flag = m_autoUpdateCheck;
      }
      break;
    case kMessageLighting: {
      if (!m_renderer) break;
      const bool transforming =
          m_renderer->GetLayerXFormState().targetLayer != SLayerXFormState::kNoLayer;
      if (!set || transforming) {
        *flag = m_renderer->lightingEnabled;
        break;
      }
      m_renderer->lightingEnabled = *flag;
      const int result = SendToBackbone(kMessageRedraw, this, 0);
      if (result != kResultSuccess && result != kResultHandled) return Stop(result);
      break;
    }
    default:  // kMessageRestartFileExists
      *flag = RestartFileExists();
      break;
  }
  return Forward();
}
