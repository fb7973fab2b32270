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

int CScriptManager::DeliverPickedPoint(const SPenSample& sample, int32_t pointerSource) {
  m_pickedPoint = {sample.x, sample.y};
  m_pointPicked = 1;
  m_requestedPoint = SStylusPoint(sample, StylusWords(pointerSource, 0));
  return EndRun(1);
}

int CScriptManager::DeliverPickedSample(const SPenSample& sample, int32_t pointerSource,
                                        int32_t eventCode) {
  m_requestedPoint = SStylusPoint(sample, StylusWords(pointerSource, eventCode));
  return EndRun(1);
}
