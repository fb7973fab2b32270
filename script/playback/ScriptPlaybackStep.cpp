#include "framework/app/Timer.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "platform/Clock.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ToolBase.h"

namespace {

bool GoesOn(int result) { return result == kResultSuccess || result == kResultHandled; }

// A step that meets no event, as a loop without one does, gives the tick
// back after this many statements, or once this long has passed, and goes
// on at the next tick: the program stays responsive and Stop reaches the
// run, however long it goes on.
constexpr int kStatementsPerStep = 4096;
constexpr int64_t kStepMicroseconds = 4000;

}  // namespace

uint32_t CScriptManager::PlaybackElapsedMilliseconds() const {
  // Taken in 32 bits, so that one wrap of the clock is harmless.
  return platform::MonotonicMilliseconds() - m_playbackStart;
}

void CScriptManager::RestartPlaybackClock() { m_playbackStart = platform::MonotonicMilliseconds(); }

int CScriptManager::Tick() {
  // Escape gives up a wait for the user: the run ends.
  const bool waitsForUser = m_mode >= kScriptWaitingForPane && m_mode <= kScriptWaitingForSample;
  if (waitsForUser && m_host && m_host->IsEscapeHeld()) return EndRun(0);
  if (m_mode != kScriptPlaying && m_mode != kScriptPlaybackPaused) m_annotations.Stop();
  if (m_mode != kScriptPlaying) return kResultSuccess;
  // The clock is read only where the wait matters: a stroke replayed
  // untimed asks it once per sample, to start the next wait.
  const auto waiting = [this] { return PlaybackElapsedMilliseconds() < m_waitDelay; };
  // A tool that paints while the pen rests, the airbrush among them, keeps
  // spraying through a recorded pause of the pen.
  if (GetCurrentBlockId() == kBlockStrokeEvent) {
    CToolBase* tool = nullptr;
    QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
    if (tool && tool->FlowsAtRest() && !tool->FlowBlocked() && waiting())
      return ReplayStroke(m_stroke.eventPoint, kReplayContinue);
  }
  if (m_realTime && waiting()) return kResultSuccess;
  RestartPlaybackClock();
  const int stepped = Step();
  if (!GoesOn(stepped) && m_mode == kScriptPlaying) SetMode(kScriptPlaybackPaused);
  return GoesOn(stepped) || stepped == kResultCancelled ? kResultSuccess : stepped;
}

int CScriptManager::Step() {
  if (m_mode == kScriptPlaybackStopped) return kResultSuccess;
  if (const int opened = OpenScriptFile()) return opened;
  const int64_t began = GetMicroseconds();
  int statements = 0;
  do {
    if (m_currentLine.IsEmpty()) {
      if (const int read = ReadNextLine()) return read;
    }
    const int ran = RunStatements();
    if (ran == kResultSuccess) break;
    // Held Escape makes every round answer 4: the step gives the tick back
    // instead of spinning until the key is released.
    if (ran == kResultCancelled && m_host && m_host->IsEscapeHeld()) break;
    if (ran != kResultHandled && ran != kResultCancelled) {
      ReportFailedLine();
      ResetContextStack();
      return kResultCancelled;
    }
    if (++statements >= kStatementsPerStep || GetMicroseconds() - began >= kStepMicroseconds)
      break;
  } while (m_mode == kScriptPlaying || m_mode == kScriptPlaybackPaused);
  return kResultSuccess;
}

int CScriptManager::RunToEnd(CScriptVarDef::CVariable** returned) {
  if (const int ran = RunCallToEnd(m_context.callStack.GetCount() - 1)) return ran;
  return *returned ? kResultSuccess : kResultBadParameter;
}

// Runs as the playback step does, but within the call: a stop, an end, a
// held Escape or the end of the file cannot wait for a later tick, so the
// calls are abandoned and the calling statement fails.
int CScriptManager::RunCallToEnd(int callerDepth) {
  ++m_nestedCallRuns;
  int result = kResultSuccess;
  while (m_context.callStack.GetCount() > callerDepth) {
    if (m_endPending || (m_mode != kScriptPlaying && m_mode != kScriptPlaybackPaused)) {
      result = kResultCancelled;
      break;
    }
    if (m_currentLine.IsEmpty()) {
      if (const int read = ReadNextLine()) {
        result = read;
        break;
      }
    }
    const int ran = RunStatements();
    if (ran == kResultSuccess || ran == kResultHandled) continue;
    if (ran != kResultCancelled) {
      // The failing line is reported as it stands, inside the function.
      --m_nestedCallRuns;
      return ran;
    }
    if (m_host && m_host->IsEscapeHeld()) {
      result = kResultCancelled;
      break;
    }
  }
  while (result == kResultCancelled && m_context.callStack.GetCount() > callerDepth)
    ReturnToCaller();
  --m_nestedCallRuns;
  return result;
}

int CScriptManager::CallScriptFunction(const CScriptVarDef::CFunction& function,
                                       CScriptVarDef::CVariable** result,
                                       tCArray<CScriptVarDef::CVariable*>& arguments) {
  *result = nullptr;
  if (const int entered = EnterScriptFunction(function, arguments)) return entered;
  m_context.frame.resultSlot = result;
  return RunToEnd(result);
}

float CScriptManager::GetRemainingWaitSeconds() const {
  if (m_mode != kScriptPlaying || !m_realTime) return 0.0f;
  const uint32_t elapsed = PlaybackElapsedMilliseconds();
  if (elapsed >= m_waitDelay) return 0.0f;
  return static_cast<float>(static_cast<double>(m_waitDelay - elapsed) / 1000.0);
}

int CScriptManager::OnBlockOpened() {
  const int block = GetCurrentBlockId();
  // A new stroke event forgets the stroke before it without closing it:
  // its next begin finishes what that left open.
  if (block == kBlockStrokeEvent) {
    m_replay.canvas = nullptr;
    m_replay.grain = nullptr;
  } else if (block == kBlockStrokeHeader) {
    m_stroke.Reset();
  }
  return kResultHandled;
}
