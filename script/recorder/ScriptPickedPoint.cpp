// The canvas hands a waiting script run the point or sample it waits for.
#include "script/recorder/ScriptManager.h"

static_assert(kScriptPlaying == CCanvasPickWaiter::kPlaying &&
              kScriptWaitingToBePlaced == CCanvasPickWaiter::kWaitingForPoint &&
              kScriptWaitingForSample == CCanvasPickWaiter::kWaitingForSample);

namespace {

// The stylus point's two words: the pointer source low, the event code high.
int64_t StylusWords(int32_t pointerSource, int32_t eventCode) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(eventCode)) << 32) |
                              static_cast<uint32_t>(pointerSource));
}

}  // namespace

void CScriptManager::StoreMouseSample(const SPenSample& sample, int32_t pointerSource,
                                      int32_t eventCode) {
  m_requestedPoint = SStylusPoint(sample, StylusWords(pointerSource, eventCode));
}

// A press that comes after the run stopped waiting is dropped: it must not
// restore a mode the run has left. The pressed point is where the next
// replayed stroke begins.
int CScriptManager::DeliverPickedPoint(const SPenSample& sample, int32_t pointerSource) {
  if (m_mode != kScriptWaitingToBePlaced) return kResultSuccess;
  m_pickedPoint = {sample.x, sample.y};
  m_pointPicked = 1;
  SetPlacement(m_pickedPoint, 1);
  StoreMouseSample(sample, pointerSource, CCanvasPickWaiter::kSampleOfPress);
  return EndRun(1);
}

int CScriptManager::DeliverPickedSample(const SPenSample& sample, int32_t pointerSource,
                                        int32_t eventCode) {
  if (m_mode != kScriptWaitingForSample) return kResultSuccess;
  StoreMouseSample(sample, pointerSource, eventCode);
  return EndRun(1);
}
