// The life of one run: its start, the time-sliced advance with its wall-time
// limit, and the stop that puts the application's colour back.
#include "tools/autopaint/AutoPainterBase.h"

#include "framework/base/Result.h"
#include "tools/base/ToolPaintSource.h"

namespace {

PixelARGB CurrentColour() {
  CToolPaintSource* source = GetToolPaintSource();
  return source ? source->GetCurrentColour() : 0;
}

float CurrentMetallic() {
  CToolPaintSource* source = GetToolPaintSource();
  return source ? source->GetCurrentMetallic() : 0.0f;
}

}  // namespace

int CAutoPainterBase::Start(CCanvas* canvas, CImageBase* source) {
  if (m_running) {
    // The old run is over even when its Stop fails, but the new one is then not begun.
    if (const int stopped = Stop()) return stopped;
  }
  m_canvas = canvas;
  m_source = source;
  m_stepCount = 0;
  m_running = 1;
  m_runTimer.Start();
  // Read after the old run has put its colour back and before Prepare or a stroke can change it.
  m_savedColour = CurrentColour();
  m_savedMetallic = CurrentMetallic();
  if (const int prepared = Prepare()) return StopWith(prepared);
  if (const int advanced = Advance()) return StopWith(advanced);
  return kResultSuccess;
}

int CAutoPainterBase::Advance() {
  if (!m_running || !m_canvas || !m_source) return kResultSuccess;
  // Checked between slices, so a long Step can overrun the limit. Running out of time counts as a
  // normal end.
  if (m_runTimer.GetElapsedMilliseconds() >= m_timeLimit) return Stop();
  int result = Step();
  // Any result but success ends the run, and a failure of Stop is returned in place of the step's
  // own.
  if (result != kResultSuccess) {
    // A stroke that failed has stopped the run already.
    if (const int stopped = m_running ? Stop() : kResultSuccess) return stopped;
    if (result == kResultHandled || result == kResultCompleted || result == kResultCancelled)
      result = kResultSuccess;
  }
  ++m_stepCount;
  return result;
}

int CAutoPainterBase::Stop() {
  // The open stroke is closed while m_canvas is still set, and Finish too runs before the canvas
  // and source are cleared.
  CloseStroke();
  const int finished = Finish();
  m_running = 0;
  m_canvas = nullptr;
  m_source = nullptr;
  if (CToolPaintSource* paint = GetToolPaintSource()) {
    paint->SetCurrentColour(m_savedColour);
    paint->SetCurrentMetallic(m_savedMetallic);
  }
  return finished;
}

int CAutoPainterBase::StopWith(int result) {
  const int stopped = Stop();
  return stopped != kResultSuccess ? stopped : result;
}
