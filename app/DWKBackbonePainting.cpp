// The painting file's view of the backbone: what the writer reads of the
// document, and how the reader's new painting, settings, tracing, tool and
// finishing steps reach the backbone and its members.
#include <memory>
#include <utility>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "content/tracing/TracingManager.h"
#include "document/PaintingCommands.h"
#include "document/PaintingReader.h"
#include "framework/app/AppBase.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Backdrop.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kMessagePaintingLoading = 0xFF00108Bu;
constexpr uint32_t kMessageFitView = 0xFF00105Cu;
constexpr uint32_t kMessageTracingShown = 0xFF000029u;
constexpr uint32_t kMessageTracingAutomatic = 0xFF00002Au;
constexpr uint32_t kMessageTracingScaleMode = 0xFF00002Du;
constexpr uint32_t kMessageTracingOpacity = 0xFF00002Eu;
constexpr uint32_t kMessageTracingScale = 0xFF00002Fu;
constexpr uint32_t kMessageTracingFurther = 0xFF000030u;
constexpr uint32_t kMessageTracingOffset = 0xFF000031u;

// The canvas layers answer the preview's render for every layer, over the
// checkerboard (-1) or without it (-2).
constexpr int kAllLayers = -1;
constexpr int kAllLayersPlain = -2;

// Records a load could not use are shown with the code a failing record
// had in the loader that named them one box each.
constexpr int kSkippedRecordsCode = kResultReadWriteFailed;

bool Succeeded(int result) { return result == kResultSuccess || result == kResultHandled; }

}  // namespace

int CDWKBackbone::SaveDocument(CProjectInfo* request) {
  return ::SavePainting(&m_paintingServices, request->name, request->file.GetPathCopy(),
                        request->file.GetFileType());
}

int CDWKBackbone::OpenDocument(CProjectInfo* request) {
  return ::OpenPainting(&m_paintingServices, request->name, request->file.GetPathCopy());
}

// No file chooser is reachable from here yet, so a request without a file
// is refused rather than taken as a cancel.
int CDWKBackbone::ExportDocument(tCFRef* file) {
  // Without a file the user would be asked for one, through a file-location
  // manager the interface does not have yet.
  if (!file) return kResultCreateFailed;
  return ::ExportPainting(&m_paintingServices, file->GetPathCopy(), file->GetFileType());
}

// The player hands a stream it may still read from: the reader gets a copy
// of its own.
int CDWKBackbone::ApplyStartupFeatures(tCStream* stream, float factor) {
  if (!stream) return kResultBadParameter;
  tCMemFile data;
  if (const int copied = data.CopyFrom(stream, 0, -1)) return copied;
  if (const int rewound = data.SetPosition(0)) return rewound;
  if (const int result = LoadPaintingFromStream(&m_paintingServices, &data, factor)) return result;
  const int redrawn = OnMessage(kMessageRedraw, this, 1, 1);
  return Succeeded(redrawn) ? kResultSuccess : redrawn;
}

int CDWKBackbone::CPaintingServices::Send(uint32_t code, int64_t payload) {
  return m_owner.OnMessage(code, &m_owner, payload, 1);
}

CLayerManager* CDWKBackbone::CPaintingServices::GetLayerManager() {
  return m_owner.m_canvas ? m_owner.m_canvas->GetLayerManager() : nullptr;
}

tCPoint CDWKBackbone::CPaintingServices::GetPaintingSize() {
  if (CCanvas* const canvas = m_owner.m_canvas.get())
    return {canvas->GetWidth(), canvas->GetHeight()};
  return {m_owner.m_project.width, m_owner.m_project.height};
}

SPaintingSettings CDWKBackbone::CPaintingServices::GetSettings() {
  SPaintingSettings settings;
  settings.paintColour = m_owner.paintColour;
  settings.metallic = m_owner.metallicValue;
  settings.realBlending = g_paintColourMixer.GetRealBlending();
  settings.resolution = m_owner.m_project.resolution;
  settings.sizeUnit = m_owner.m_project.sizeUnit;
  settings.lighting = m_owner.m_renderer ? m_owner.m_renderer->lightingEnabled : -1;
  return settings;
}

SPaintingView CDWKBackbone::CPaintingServices::GetView() {
  SPaintingView view;
  if (CCanvas* const canvas = m_owner.m_canvas.get()) {
    view.zoom = canvas->GetZoom();
    view.rotation = canvas->GetRotation();
    view.topLeft = {canvas->GetViewRect().left, canvas->GetViewRect().top};
  }
  return view;
}

int CDWKBackbone::CPaintingServices::GetCurrentToolId() {
  return m_owner.m_currentTool ? m_owner.m_currentTool->GetToolId() : -1;
}

CImage* CDWKBackbone::CPaintingServices::RenderComposite(int transparent) {
  CCanvas* const canvas = m_owner.m_canvas.get();
  if (!canvas) return nullptr;
  if (canvas->RenderLayerToComposite(transparent ? kAllLayersPlain : kAllLayers, 0, 0))
    return nullptr;
  return canvas->GetCompositeImage();
}

void CDWKBackbone::CPaintingServices::RestoreComposite() {
  if (CCanvas* const canvas = m_owner.m_canvas.get())
    canvas->RenderLayerToComposite(kAllLayers, 0, 0);
}

int CDWKBackbone::CPaintingServices::GetTracing(SPaintingTracing* tracing, CImage** image) {
  CCanvas* const canvas = m_owner.m_canvas.get();
  auto* const manager = canvas ? dynamic_cast<CTracingManager*>(canvas->GetTracing()) : nullptr;
  if (!manager) return kResultFailure;
  *tracing = SPaintingTracing();
  tracing->shown = manager->IsShown();
  tracing->automatic = manager->GetAutoTrace();
  tracing->scaleMode = manager->GetScaleMode();
  tracing->opacity = manager->GetOpacity();
  tracing->scale = manager->GetScale();
  tracing->further = manager->GetReservedValue();
  tracing->offset = manager->GetOffset();
  *image = manager->GetImage();
  return kResultSuccess;
}

void CDWKBackbone::CPaintingServices::ExtractRecording(tCStream* stream, uint64_t size) {
  if (m_owner.m_script.ExtractRecording(stream, size) == kResultSuccess)
    m_owner.m_script.ResumeRecording();
}

int CDWKBackbone::CPaintingServices::GetRecorderMode() {
  const int mode = m_owner.m_script.GetMode();
  return mode == kScriptRecording || mode == kScriptRecordingPaused ? mode : 0;
}

// The new painting keeps the document's name and file until the load has
// finished; the file brings its own surface and tracing settings. The
// renderer draws nothing while the canvas is remade.
int CDWKBackbone::CPaintingServices::StartPainting(int width, int height) {
  CProjectInfo request;
  request.width = width;
  request.height = height;
  request.name = m_owner.m_project.name;
  request.file = m_owner.m_project.file;
  request.resolution = m_owner.m_project.resolution;
  request.sizeUnit = m_owner.m_project.sizeUnit;
  CTN3Renderer* const renderer = m_owner.m_renderer.get();
  const int suspended = renderer ? renderer->suspended : 0;
  if (renderer) renderer->suspended = 1;
  m_owner.SendToBackdrop(kMessagePaintingLoading, &m_owner, 0);
  int result = Send(kMessageNewPainting, PayloadOf(&request));
  if (Succeeded(result)) m_owner.m_paintingReplaced = 1;
  // The canvas sets itself up for the new size on the message.
  if (renderer) renderer->suspended = suspended;
  return Succeeded(result) ? kResultSuccess : result;
}

int CDWKBackbone::CPaintingServices::ApplySettings(const SPaintingSettings& settings) {
  int result = Send(kNotifyPaintColour, settings.paintColour);
  float metallic = settings.metallic;
  if (Succeeded(result)) result = Send(kMessageMetallicValue, PayloadOf(&metallic));
  if (Succeeded(result)) result = Send(CToolBase::kMessageRealBlending, settings.realBlending);
  // The tools answer the real-blending state only while one is current.
  g_paintColourMixer.SetRealBlending(settings.realBlending);
  float resolution = settings.resolution;
  if (Succeeded(result)) result = Send(kMessageResolution, PayloadOf(&resolution));
  int32_t unit = settings.sizeUnit;
  if (Succeeded(result)) result = Send(kMessageSizeUnit, PayloadOf(&unit));
  int32_t lighting = settings.lighting;
  if (Succeeded(result) && lighting >= 0) result = Send(kMessageLighting, PayloadOf(&lighting));
  return Succeeded(result) ? kResultSuccess : result;
}

// The settings go round as the tracing messages, then the picture, which
// the canvas's tracing manager takes; one nobody took is deleted here.
int CDWKBackbone::CPaintingServices::ApplyTracing(const SPaintingTracing& tracing, CImage* image) {
  std::unique_ptr<CImage> picture(image);
  SPaintingTracing sent = tracing;
  int32_t offset[2] = {sent.offset.x, sent.offset.y};
  const std::pair<uint32_t, int64_t> messages[] = {
      {kMessageTracingShown, sent.shown},
      {kMessageTracingAutomatic, PayloadOf(&sent.automatic)},
      {kMessageTracingScaleMode, PayloadOf(&sent.scaleMode)},
      {kMessageTracingOpacity, PayloadOf(&sent.opacity)},
      {kMessageTracingScale, PayloadOf(&sent.scale)},
      {kMessageTracingFurther, PayloadOf(&sent.further)},
      {kMessageTracingOffset, PayloadOf(offset)}};
  for (const auto& [code, payload] : messages) {
    const int result = Send(code, payload);
    if (!Succeeded(result)) return result;
  }
  if (!picture) return kResultSuccess;
  const int given = Send(CTracingManager::kMessageSetImage, PayloadOf(picture.get()));
  CCanvas* const canvas = m_owner.m_canvas.get();
  auto* const manager = canvas ? dynamic_cast<CTracingManager*>(canvas->GetTracing()) : nullptr;
  if (manager && manager->GetImage() == picture.get()) picture.release();
  return Succeeded(given) ? kResultSuccess : given;
}

// A tool the program lacks is the reader's to name, not a box of its own.
int CDWKBackbone::CPaintingServices::SelectTool(int toolId) {
  if (!m_owner.GetTool(toolId, 0)) return kResultBadParameter;
  return Send(kMessagePickTool, toolId);
}

void CDWKBackbone::CPaintingServices::TakeFile(const tCString& name, const tCString& path) {
  m_owner.m_project.name = name;
  m_owner.m_project.file = tCFRef(path);
  tCString announced = path;
  Send(kMessageRecentAdd, PayloadOf(&announced));
  m_owner.SetModified(0);
}

// The canvas hears the view's parts as the view controls send them, so
// that the window's zoom and turn displays follow. The file keeps no
// mirroring: the view is shown unmirrored, as a fitted one is.
int CDWKBackbone::CPaintingServices::ShowView(const SPaintingView& view) {
  CCanvas* const canvas = m_owner.m_canvas.get();
  if (!canvas || !canvas->CanShowView(view.zoom, view.rotation, view.topLeft)) return 0;
  SPaintingView shown = view;
  int32_t unmirrored = 0;
  m_owner.SendToBackbone(CCanvas::kMessageFlipHorizontal, nullptr, PayloadOf(&unmirrored));
  m_owner.SendToBackbone(CCanvas::kMessageFlipVertical, nullptr, PayloadOf(&unmirrored));
  m_owner.SendToBackbone(CCanvas::kMessageRotationShown, nullptr, PayloadOf(&shown.rotation));
  m_owner.SendToBackbone(CCanvas::kMessageZoomShown, nullptr, PayloadOf(&shown.zoom));
  m_owner.SendToBackbone(CCanvas::kMessageViewPosition, nullptr, PayloadOf(&shown.topLeft));
  return 1;
}

void CDWKBackbone::CPaintingServices::FinishLoad(const tCString& name, const tCString& path,
                                                 const SPaintingView* view) {
  const tCPoint size = GetPaintingSize();
  m_owner.m_project.width = size.x;
  m_owner.m_project.height = size.y;
  if (!view || !ShowView(*view)) m_owner.SendToBackbone(kMessageFitView, nullptr, 0);
  Send(kNotifyPaintColour, m_owner.paintColour);
  if (CLayerManager* const layers = GetLayerManager()) layers->RefreshLayerStates();
  Send(kMessageRedraw, 1);
  // Last, as the steps before it announce changes of their own.
  TakeFile(name, path);
}

void CDWKBackbone::CPaintingServices::FinishSave(const tCString& name, const tCString& path) {
  TakeFile(name, path);
}

void CDWKBackbone::CPaintingServices::ReportSkipped(const tCString& lines) {
  if (CAppBase* const app = GetApp()) app->ShowErrorMessage(kSkippedRecordsCode, lines);
}

void CDWKBackbone::CPaintingServices::ReportFailure(int code, const tCString& detail) {
  if (CAppBase* const app = GetApp()) app->ShowErrorMessage(code, detail);
}
