// The end of a stroke: what is queued is painted to the end, the last two
// steps close the outline with an end cap (or a dot for a tap), the stroke
// is counted and its transit paint committed.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/StrokeRecorder.h"
#include "tools/base/StrokeRecording.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr uint32_t kRenderEveryMilliseconds = 250;
constexpr int kTaperQueue = 4;
constexpr float kFirstTaper = 0.95f;

bool Succeeded(int result) { return result == 0 || result == 2; }

// Sets the canvas back to none on every way out.
class CStrokeCanvasScope {
 public:
  CStrokeCanvasScope(CStrokeCanvas*& slot, CStrokeCanvas* canvas) : m_slot(slot) { slot = canvas; }
  ~CStrokeCanvasScope() { m_slot = nullptr; }
  CStrokeCanvasScope(const CStrokeCanvasScope&) = delete;
  CStrokeCanvasScope& operator=(const CStrokeCanvasScope&) = delete;

 private:
  CStrokeCanvas*& m_slot;
};

}  // namespace

int CToolBase::StrokeEnd(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target,
                         const SStrokePoint& sample) {
  CStrokeCanvasScope scope(canvas, strokeCanvas);
  if (canvas->StencilsActive() && pendingPoints.GetCount() > 0) {
    SStrokePoint last = sample;
    const int result = StrokePoint(canvas, target, &last, 0);
    if (result != 0) return result;
  }
  if (!canvas->IsProxy() && IsRecordingStrokes()) {
    GetStrokeRecorder()->RecordStrokeEnd(SStrokePoint(sample, 0));
  }
  float taper = 1.0f;
  if (stepCount > 0) {
    taper = kFirstTaper;
    pendingPoints.Add(SStrokePoint(sample, 0));
    pendingPoints.Add(SStrokePoint(sample, 0));
    const int result = DrainSteps(target, &taper, 1);
    if (result != 0) return result;
  }
  const int tail = sampleCount > 3 && stepCount > 1 && !exactPath;
  const int result = PaintFinalSteps(target, taper, tail, 1);
  if (result != 0) return result;
  if (toolId != kAirbrushId) pendingPoints.RemoveAll();
  EndStrokeCommon(target);
  return 0;
}

int CToolBase::FinishQueuedStroke(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target,
                                  const SStrokePoint& sample) {
  CStrokeCanvasScope scope(canvas, strokeCanvas);
  pendingPoints.Add(SStrokePoint(sample, 0));
  pendingPoints.Add(SStrokePoint(sample, 0));
  int result = DrainSteps(target, nullptr, 0);
  if (result != 0) return result;
  const int tail = sampleCount > 3 && stepCount > 1 && !SuppressesTimedSteps();
  result = PaintFinalSteps(target, kFirstTaper, tail, 0);
  if (result != 0) return result;
  pendingPoints.RemoveAll();
  EndStrokeCommon(target);
  return 0;
}

// With a taper (the pen-up) the last queued steps may thin out; without
// one (a stroke built from known points) the first step may begin it.
int CToolBase::DrainSteps(const SStrokeTarget& target, float* taper, int cancellable) {
  tCRect painted;
  CTimer sinceRender;
  int cancelled = 0;
  while (!cancelled && ComputeSegmentGeometry(canvas)) {
    OldHd.point = NewHd.point;
    NewHd.point = smoothWindow[0];
    if (taper && pendingPoints.GetCount() <= kTaperQueue) {
      if (TapersStrokeEnd()) NewHd.point.pressure *= *taper;
      *taper *= *taper + 0.04995f;
    }
    tCRect piece;
    int result = 0;
    if (!taper && stepCount == 0) {
      result = BeginStroke(target, &piece);
    } else if (NewHd.dir != tCPointF()) {
      result = ContinueStroke(target, &piece);
    }
    if (!Succeeded(result)) return result;
    ++stepCount;
    UniteArea(&painted, piece);
    if (sinceRender.GetElapsedMilliseconds() > kRenderEveryMilliseconds &&
        !RectIsEmptyOrInverted(painted)) {
      result = RenderPainted(&painted);
      if (result != 0) return result;
      sinceRender.Start();
    }
    if (cancellable) cancelled = IsCancelled();
  }
  return RenderPainted(&painted);
}

int CToolBase::PaintFinalSteps(const SStrokeTarget& target, float taper, int tail,
                               int cancellable) {
  tCRect painted;
  if (tail && !(cancellable && IsCancelled())) {
    TurnHeadForLastSteps();
    NewHd.point = smoothWindow[1];
    if (TapersStrokeEnd()) NewHd.point.pressure *= taper;
    taper *= taper + 0.0499f;
    const int result = ContinueStroke(target, &painted);
    if (!Succeeded(result)) return result;
    ++stepCount;
  }
  TurnHeadForLastSteps();
  NewHd.point = smoothWindow[2];
  if (SuppressesTimedSteps() && stepCount == 0) {
    // A click that painted nothing still lays its dot at full pressure; a
    // click whose pen never reported again keeps its own, not the unset
    // largest one.
    OldHd.point.pressure = NewHd.point.pressure = std::max(maxPressure, NewHd.point.pressure);
  } else if (TapersStrokeEnd()) {
    NewHd.point.pressure *= taper;
  }
  tCRect piece;
  const int result = EndStroke(target, &piece);
  if (!Succeeded(result)) return result;
  ++stepCount;
  UniteArea(&painted, piece);
  return RenderPainted(&painted);
}

void CToolBase::TurnHeadForLastSteps() {
  OldHd.dir = NewHd.dir;
  if (fixedNibAngle) {
    OldHd.perp = NewHd.perp;
    NewHd.perp = FixedAxis(NewHd.point.rotation, nibAngle);
  } else {
    AxesFromDirections();
  }
  OldHd.point = NewHd.point;
}

int CToolBase::RenderPainted(tCRect* painted) {
  if (RectIsEmptyOrInverted(*painted)) return 0;
  const int result = canvas->RenderAndInvalidate(*painted, 1);
  if (result != 0) return result;
  canvas->ResetDirtySpans();
  *painted = tCRect();
  return 0;
}

void CToolBase::EndStrokeCommon(const SStrokeTarget& target) {
  // The count is saved as a signed word; past its largest value it starts
  // again at 0.
  strokeCount = static_cast<int32_t>(strokeCount + 1u) < 0 ? 0u : strokeCount + 1u;
  random = tCRandom(strokeCount, 0);
  strokeLength = 0.0f;
  CPaintCellMap* map = target.paintCells;
  if (!map || !map->IsTransitUsed()) return;
  PixelARGB colour = 0;
  GetPaintColour(&colour);
  const int level = RoundHalfEvenToInt(GetMetallicValue() * 254.0f);
  const int value = ((level * 105) >> 8) + 150;
  map->CommitTransit(colour, value, level, target.layer ? target.layer->GetTransparencyLock() : 0);
}
