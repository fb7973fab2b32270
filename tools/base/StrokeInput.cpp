// Pen samples become a stroke: they are filtered by time and distance,
// mouse samples smoothed, the first ones raised to the largest pressure so
// far, queued, and stepped as far as is ready. While painting takes long
// the loop reads the pen itself so that no sample is lost, and gives up
// after its time budget to keep the interface responsive.
#include <algorithm>
#include <thread>

#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/base/StrokeBeginRecord.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/StrokeRecorder.h"
#include "tools/base/StrokeRecording.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr uint32_t kTimeFilterMilliseconds = 18;
// A squared distance: a pen sample that has moved more than 5 units passes even inside the time
// filter.
constexpr float kPenMoveThrough2 = 25.0f;
constexpr uint32_t kPollMilliseconds = 25;
constexpr uint32_t kLoopBudget = 30;
constexpr uint32_t kCatchUpBudget = 60;
// More than this many queued points switches the step loop to the longer catch-up budget.
constexpr int kCatchUpQueue = 5;
constexpr int kEscapeKey = 27;
constexpr float kOffCanvas = -10000.0f;
constexpr float kNoMidPoint = -2000000000.0f;

// Keeps the path exact while a stencil path is expanded, and only the
// call that began the expansion ends it.
class CExactPathScope {
 public:
  explicit CExactPathScope(int& flag) : m_flag(flag), m_saved(flag) { m_flag = 1; }
  ~CExactPathScope() { m_flag = m_saved; }
  CExactPathScope(const CExactPathScope&) = delete;
  CExactPathScope& operator=(const CExactPathScope&) = delete;

 private:
  int& m_flag;
  int m_saved;
};

CTabletManager* Tablet() {
  CAppBase* app = GetApp();
  return app ? app->GetTabletManager() : nullptr;
}

// The zero-length sleep after a live call makes room for whoever delivers
// tablet packets; mouse samples come with the window's own messages, so a
// mouse stroke has nobody to make room for and skips it.
bool TabletDeliversPen() {
  const CTabletManager* tablet = Tablet();
  return tablet && (tablet->HasWintabContext() || tablet->UsesTabletPc());
}

}  // namespace

// What one sample carries through intake and stepping. live turns on the time filter, pen polling
// and the closing yield; played turns off mouse averaging, recording and the cursor. minMove is
// compared with a squared distance: at zoom 4 it is 0.25, so a move of up to 0.5 units counts as
// too close.
struct CToolBase::SStepLoop {
  int live;
  int played;
  float minMove;
  SStrokePoint cursor;
  int cancelled = 0;
};

int CToolBase::StrokeStart(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target,
                           const SStrokePoint& sample) {
  canvas = strokeCanvas;
  exactPath = 0;
  if (!canvas->IsProxy() && IsRecordingStrokes()) {
    // The record is filled before PlaceHead and the resets below, so it holds the heads, smoothing
    // window and random state as the previous stroke left them. Taken later, it would describe a
    // state the stroke did not start from.
    SStrokeBeginRecord record;
    record.first = sample;
    record.eraserEnd = GetPenInverted();
    std::copy(std::begin(smoothWindow), std::end(smoothWindow), record.smoothWindow);
    record.lastSample = lastSample;
    record.prevSample = prevSample;
    record.oldHead = OldHd;
    record.newHead = NewHd;
    record.random = random;
    const int recorded = GetStrokeRecorder()->RecordStrokeBegin(record);
    if (recorded != 0) return recorded;
  }
  const int placed = PlaceHead(canvas, sample);
  if (placed != 0) return placed;

  stepCount = 0;
  sampleCount = 0;
  // Lies far below real pressures, so the first sample handed to RaisePressureToMax sets the
  // maximum.
  maxPressure = -10000.0f;
  strokeLength = walked = pathPos = 0.0f;
  OldHd.grainMin = OldHd.grainMax = -1;
  lastMidPoint = {kNoMidPoint, 0.0f};
  inputTimer.Start();
  pendingPoints.RemoveAll();
  if (canvas->StencilsActive()) canvas->OnStrokeStartStencils(sample);

  const SStrokePoint first(sample, 0);
  // The first sample is queued and also fills the history and the whole smoothing window, so the
  // first steps do not smooth against points of the previous stroke.
  pendingPoints.Add(first);
  lastSample = prevSample = first;
  std::fill(std::begin(smoothWindow), std::end(smoothWindow), first);

  if (CPaintCellMap* map = target.paintCells) {
    SelectLayerBlendMode(&map->combiners, static_cast<unsigned>(blendMode), 2);
    map->strokeOpacity = strength;
    map->envelopeOn = transitCurveOn;
    map->envelopeStart = transitCurve[0];
    map->envelopeAttack = transitCurve[1];
    map->envelopeHold = transitCurve[2];
    map->envelopeDecay = transitCurve[3];
    map->envelopeSustain = transitCurve[4];
  }
  canvas->ResetDirtySpans();
  OldHd.leftEdge = OldHd.rightEdge = {kOffCanvas, kOffCanvas};

  // Paint the last stroke left in the nib stays unless the settings changed.
  if (strokeCount == 0 || settingsChanged) {
    for (SPaintSample& paint : NewHd.paint) paint = SPaintSample();
  }
  BuildNibProfile();
  settingsChanged = 0;
  // Both heads start with the same paint, whether it was kept or just cleared.
  std::copy(std::begin(NewHd.paint), std::end(NewHd.paint), OldHd.paint);
  return 0;
}

// Takes one sample from the user. With a stencil active the sample may become several positions:
// all but the last are painted by nested calls, and the last comes back in *sample to be run here.
// exactPath is 1 meanwhile, so the nested calls skip the expansion and queue their positions
// unfiltered.
int CToolBase::StrokePoint(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target,
                           SStrokePoint* sample, int live) {
  canvas = strokeCanvas;
  const float zoom = canvas->GetZoom();
  SStepLoop loop{live, 0, zoom > 0.0f ? 1.0f / zoom : 1.0f, *sample};
  RaisePressureToMax(*sample);
  loop.cursor = *sample;
  if (canvas->StencilsActive() && !exactPath) {
    CExactPathScope exact(exactPath);
    const int result = ConstrainToStencils(target, sample, live, 0);
    if (result != 0) return result;
    return RunStrokeSample(target, sample, loop);
  }
  return RunStrokeSample(target, sample, loop);
}

// The replay counterpart of StrokePoint. The minimum move is fixed at 1 instead of following the
// zoom, so the same points are kept at whatever zoom they are played, and a cancelled replay
// answers 4.
int CToolBase::PlayStrokePoint(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target,
                               SStrokePoint* sample, int live) {
  canvas = strokeCanvas;
  SStepLoop loop{live, 1, 1.0f, *sample};
  RaisePressureToMax(*sample);
  if (canvas->StencilsActive() && !exactPath) {
    CExactPathScope exact(exactPath);
    const int result = ConstrainToStencils(target, sample, live, 1);
    if (result != 0) return result;
    return RunStrokeSample(target, sample, loop);
  }
  return RunStrokeSample(target, sample, loop);
}

// Until the first step is painted, everything still waiting is lifted to the largest pressure so
// far, so a stroke does not begin with the weak readings of a landing pen. Pressures 0.2 and then
// 0.5 both become 0.5, and a following 0.3 is raised to 0.5 too. After the first step only the
// maximum is tracked and samples keep their own pressure.
void CToolBase::RaisePressureToMax(SStrokePoint& sample) {
  maxPressure = std::max(maxPressure, sample.pressure);
  if (stepCount != 0) return;
  sample.pressure = maxPressure;
  for (SStrokePoint& point : smoothWindow) point.pressure = maxPressure;
  lastSample.pressure = maxPressure;
  for (int i = 0; i < pendingPoints.GetCount(); ++i) pendingPoints[i].pressure = maxPressure;
}

// Positions come from the stencils, while pressure and the other values are spread evenly from the
// last sample to this one: with four positions the first gets a quarter of the change. With no
// positions *sample stays as it was and the caller runs it unconstrained.
int CToolBase::ConstrainToStencils(const SStrokeTarget& target, SStrokePoint* sample, int live,
                                   int played) {
  tCArray<tCPointF> positions;
  const int result = canvas->ConstrainPointToStencils(*sample, &positions);
  if (result != 0) return result;
  const int n = positions.GetCount();
  // Copied because the nested calls move lastSample on; the spread has to keep its original
  // starting point.
  const SStrokePoint from = lastSample;
  const SStrokePoint step = SStrokePoint(*sample - from, 0);
  for (int k = 0; k < n; ++k) {
    *sample = SStrokePoint(from + step * (static_cast<float>(k + 1) / static_cast<float>(n)), 0);
    sample->x = positions[k].x;
    sample->y = positions[k].y;
    if (k == n - 1) break;
    const int inner = played ? PlayStrokePoint(canvas, target, sample, live)
                             : StrokePoint(canvas, target, sample, live);
    if (inner != 0) return inner;
  }
  return 0;
}

int CToolBase::RunStrokeSample(const SStrokeTarget& target, SStrokePoint* sample,
                               SStepLoop& loop) {
  IntakeSample(sample, loop);
  tCRect painted;
  const int result = RunStepLoop(target, loop, &painted);
  if (result != 0) return result;
  if (loop.live && TabletDeliversPen()) std::this_thread::yield();
  const bool showCursor = !loop.played && !canvas->IsProxy() && !exactPath;
  const bool paintedAny = !RectIsEmptyOrInverted(painted);
  if (showCursor) canvas->UpdateCursor(loop.cursor, paintedAny ? 0 : 1);
  if (paintedAny) {
    const int rendered = canvas->RenderAndInvalidate(painted, 1);
    if (rendered != 0) return rendered;
    canvas->ResetDirtySpans();
  }
  // Counts samples handled, including those the intake dropped.
  ++sampleCount;
  // Only a replay reports the cancel; a cancelled user sample still answers 0.
  return loop.played && loop.cancelled ? 4 : 0;
}

// Decides whether a sample joins the queue. Exact paths and replays that are not live are queued
// as they are. The rest pass the time filter (not for replays), the distance check and the queue
// limit in turn; a dropped sample leaves lastSample alone, so the next one is measured from the
// last one accepted.
void CToolBase::IntakeSample(SStrokePoint* sample, const SStepLoop& loop) {
  if (exactPath || (loop.played && !loop.live)) {
    pendingPoints.Add(SStrokePoint(*sample, 0));
  } else {
    const int fromPen = sample->flags;
    // Without pen flags the sample is averaged with the last accepted one: a mouse going from x 0
    // to x 10 gives 5. The distance below is measured after this.
    if (!loop.played && !fromPen) *sample = SStrokePoint(Midpoint(*sample, lastSample), 0);
    const float distance2 = Distance2(*sample, lastSample);
    if (!loop.played) {
      if (loop.live && inputTimer.GetElapsedMilliseconds() < kTimeFilterMilliseconds &&
          (!fromPen || distance2 <= kPenMoveThrough2)) {
        return;
      }
      // Restarted before the distance check, so a sample then dropped as too close still begins a
      // new 18 ms wait.
      inputTimer.Start();
    }
    if (TooCloseToStep(distance2, loop.minMove)) return;
    if (pendingPoints.GetCount() >= kMaxQueuedPoints) return;
    TakeSample(*sample, distance2, !loop.played);
    return;
  }
  prevSample = lastSample;
  lastSample = SStrokePoint(*sample, 0);
}

// With curve stepping even a motionless sample is accepted, unless timed steps are suppressed;
// otherwise the squared move must exceed minMove.
int CToolBase::TooCloseToStep(float distance2, float minMove) {
  return distance2 <= minMove && (!UsesCurveStepping() || SuppressesTimedSteps());
}

void CToolBase::TakeSample(const SStrokePoint& sample, float distance2, int record) {
  const int queued = pendingPoints.GetCount();
  if (pendingPoints.Add(SStrokePoint(sample, 0)) == kResultSuccess && queued >= 2) {
    // By the law of cosines, a squared span across smaller than the sum of the two squared legs
    // means the path turns back by more than a right angle. From (0,0) to (10,0) to (4,3) gives 25
    // < 100 + 45, so the new point is marked as a jump. An exact return to prevSample has a span
    // of 0 and is not marked.
    const float before2 = Distance2(lastSample, prevSample);
    const float across2 = Distance2(sample, prevSample);
    if (across2 < before2 + distance2 && across2 > 0.0f) {
      pendingPoints[pendingPoints.GetCount() - 1].jumpMark = 1;
    }
  }
  if (record && !canvas->IsProxy() && IsRecordingStrokes()) {
    // Recorded from the queue and after the marking, so the recorded point includes its jump mark.
    GetStrokeRecorder()->RecordStrokePoint(pendingPoints[pendingPoints.GetCount() - 1]);
  }
  prevSample = lastSample;
  lastSample = SStrokePoint(sample, 0);
}

// Paints steps while the geometry has one ready. Time is checked only after a step, so each call
// with a ready step makes some progress, and points left when the budget runs out stay queued for
// the next call.
int CToolBase::RunStepLoop(const SStrokeTarget& target, SStepLoop& loop, tCRect* painted) {
  // Both start at the same moment, so one reading stamps them.
  const CMillisecondTimer loopTimer;
  CMillisecondTimer pollTimer = loopTimer;
  int catchUp = 0;
  const bool polls = loop.live && !exactPath && !loop.played;
  if (polls) m_widgetOrigin = canvas->GetWidgetOrigin();
  while (!loop.cancelled && ComputeSegmentGeometry(canvas)) {
    OldHd.point = NewHd.point;
    NewHd.point = smoothWindow[0];
    // Stays set for the rest of this call even when the queue shrinks again, so the longer budget
    // holds to the end.
    if (pendingPoints.GetCount() > kCatchUpQueue) catchUp = 1;
    tCRect piece;
    const int result = stepCount ? ContinueStroke(target, &piece) : BeginStroke(target, &piece);
    // A result of 2 counts as a painted step, like 0; other values end the loop as failures.
    if (result != 0 && result != 2) return result;
    ++stepCount;
    UniteArea(painted, piece);
    if (polls && pollTimer.GetElapsedMilliseconds() > kPollMilliseconds) PollPen(loop, pollTimer);
    if (catchUp) {
      if (!loop.played && !canvas->IsProxy()) FollowPen(loop);
      if (loopTimer.GetElapsedMilliseconds() > kCatchUpBudget) break;
    } else if (loopTimer.GetElapsedMilliseconds() > kLoopBudget &&
               (loop.played || !canvas->IsProxy())) {
      break;
    }
    loop.cancelled = IsCancelled();
  }
  return 0;
}

// Reads the pen in the middle of painting and queues what it finds, which can give the running
// loop more steps. The sample skips the 18 ms filter but restarts its timer, so a normally
// delivered sample close behind it is filtered.
void CToolBase::PollPen(SStepLoop& loop, CMillisecondTimer& pollTimer) {
  CTabletManager* tablet = Tablet();
  if (!tablet || !tablet->IsPenDown()) return;
  pollTimer.Start();
  SStrokePoint q = ReadPenSample(1);
  if (!q.flags) q = SStrokePoint(Midpoint(q, lastSample), 0);
  const float distance2 = Distance2(q, lastSample);
  inputTimer.Start();
  if (!TooCloseToStep(distance2, loop.minMove) &&
      pendingPoints.GetCount() <= kMaxQueuedPoints - 1) {
    TakeSample(q, distance2, 1);
  }
  std::this_thread::yield();
}

// Lets the application tick while the stroke lags behind the pen. The head is put at the pen's
// present position for the tick and must be restored afterwards, because the next step copies
// NewHd.point into OldHd.point. The cursor keeps the pen's position.
void CToolBase::FollowPen(SStepLoop& loop) {
  CAppBase* app = GetApp();
  if (!Tablet() || !app) return;
  const SStrokePoint q = ReadPenSample(0);
  const SStrokePoint painting = NewHd.point;
  NewHd.point = q;
  loop.cursor = q;
  app->RunTickNow();
  NewHd.point = painting;
}

// Callers must have checked that Tablet() is not null. The mouse offset is added before the
// conversion to canvas coordinates, since it is in window units. Polling also fetches the mouse
// pressure and reports the sample; FollowPen passes 0 and does neither.
SStrokePoint CToolBase::ReadPenSample(int polling) {
  SStrokePoint q;
  const int fromMouse = Tablet()->ReadPointer(&q);
  q.rotation -= canvas->GetRotation();
  if (fromMouse) {
    q.x += m_widgetOrigin.x;
    q.y += m_widgetOrigin.y;
    if (polling) q.pressure = canvas->GetLaterMousePressure(toolId);
  }
  if (polling) canvas->ReportPointerSample(q);
  canvas->WindowToCanvasInPlace(&q);
  return q;
}

// True for a preview over its budget or while Escape is held; the step loops ask after each step,
// so a step already begun is finished.
int CToolBase::IsCancelled() {
  if (canvas && canvas->IsPreviewOverBudget()) return 1;
  CAppBase* app = GetApp();
  return app && app->IsKeyDown(kEscapeKey) ? 1 : 0;
}
