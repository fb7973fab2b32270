/*
 * Holds the one registered recorder; callers fetch it through ActiveAidScriptRecorder, which gives
 * null unless it is recording.
 */
#include "content/aids/AidScriptRecorder.h"

namespace {
CAidScriptRecorder* g_recorder = nullptr;
}

void SetAidScriptRecorder(CAidScriptRecorder* recorder) { g_recorder = recorder; }
CAidScriptRecorder* GetAidScriptRecorder() { return g_recorder; }
CAidScriptRecorder* ActiveAidScriptRecorder() {
  return g_recorder && g_recorder->IsRecording() ? g_recorder : nullptr;
}
