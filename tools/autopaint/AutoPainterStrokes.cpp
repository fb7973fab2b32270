// The painter's strokes: each is prepared, checked and targeted as a press
// of the pen on the canvas is, kept in one undo record, and laid from known
// points through the tool's stroke operations.
#include "canvas/Canvas.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "tools/autopaint/AutoPainterBase.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolPaintSource.h"

namespace {

constexpr float kPressAtStart = 0.75f;

}  // namespace

SStrokePoint CAutoPainterBase::CanvasSample(const SPenSample& sample) const {
  SPenSample mapped = sample;
  mapped.rotation -= m_canvas->GetRotation();
  m_canvas->WindowToCanvasInPlace(&mapped);
  return SStrokePoint(mapped, 0);
}

void CAutoPainterBase::CloseStroke() {
  if (!m_stroke) return;
  m_stroke.reset();
  m_canvas->SetStrokeActive(0);
  m_canvas->EndUndoRecord();
  m_canvas->autoPaintBusy = 0;
}

bool CAutoPainterBase::OpenStroke(CToolBase* tool, const SPenSample& sample, int* result) {
  // A stroke left open by a painter that did not end it is closed first.
  CloseStroke();
  // The tool rebuilds its nib for the new colour and size before it paints.
  tool->SettingsChanged();
  m_canvas->SetLastPressure(kPressAtStart);
  *result = CCanvasPointerInput::PrepareFreshLayer(m_canvas, tool);
  if (*result != kResultSuccess) return false;
  int prepared = 0;
  const tCPoint at(RoundHalfEvenToInt(sample.x), RoundHalfEvenToInt(sample.y));
  // 2 when there is no current layer: the run ends quietly.
  *result = m_canvas->PrepareLayerForTool(tool, &prepared, at);
  if (*result != kResultSuccess) return false;
  CStrokeSession& stroke = m_stroke.emplace(m_canvas, tool);
  if (!stroke.CheckLayer(result) || (*result = stroke.BuildTarget()) != kResultSuccess) {
    m_stroke.reset();
    return false;
  }
  m_canvas->SetStrokeActive(1);
  m_canvas->BeginUndoRecord(CStrokeSession::kUndoPaint);
  m_canvas->autoPaintBusy = 1;
  return true;
}

int CAutoPainterBase::StartToolStroke(CToolBase* tool, const SPenSample& sample, PixelARGB colour,
                                      float metallic) {
  if (!m_canvas) return kResultBadParameter;
  if (!tool) return StopWith(kResultBadParameter);
  if (CToolPaintSource* paint = GetToolPaintSource()) {
    paint->SetCurrentColour(colour | 0xFF000000u);
    paint->SetCurrentMetallic(metallic);
  }
  int refused = kResultSuccess;
  if (!OpenStroke(tool, sample, &refused)) return StopWith(refused);
  if (tool->GetToolId() == CCanvasPointerInput::kPencilId) tool->SetNibReversed(0);
  const int started = tool->StrokeStart(m_canvas, m_stroke->GetTarget(), CanvasSample(sample));
  if (started != kResultSuccess) return StopWith(started);
  return AddToolPoint(tool, sample);
}

int CAutoPainterBase::AddToolPoint(CToolBase* tool, const SPenSample& sample) {
  if (!m_canvas) return kResultBadParameter;
  if (!tool || !m_stroke) return StopWith(kResultBadParameter);
  const SStrokePoint point = CanvasSample(sample);
  m_canvas->SetLastPressure(point.pressure);
  const int queued = tool->QueueStrokePoint(m_canvas, m_stroke->GetTarget(), point);
  if (queued != kResultSuccess) return StopWith(queued);
  return kResultSuccess;
}

int CAutoPainterBase::EndToolStroke(CToolBase* tool, const SPenSample& sample) {
  if (!m_canvas) return kResultBadParameter;
  if (!tool || !m_stroke) return StopWith(kResultBadParameter);
  m_canvas->SetStrokeActive(0);
  SPenSample last = sample;
  if (tool->GetToolId() == CCanvasPointerInput::kPencilId) last.pressure = m_canvas->GetLastPressure();
  const int finished = tool->FinishQueuedStroke(m_canvas, m_stroke->GetTarget(), CanvasSample(last));
  CloseStroke();
  m_canvas->SendToBackbone(CCanvas::kMessageCanvasChanged, m_canvas, -1);
  if (finished != kResultSuccess) return StopWith(finished);
  return kResultSuccess;
}
