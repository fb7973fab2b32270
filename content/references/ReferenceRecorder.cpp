/*
 * Holds the one recorder pointer for the process and asks IsRecording anew on each
 * ActiveReferenceRecorder call.
 */
#include "content/references/ReferenceRecorder.h"

namespace {
IReferenceRecorder* g_recorder = nullptr;
}

void SetReferenceRecorder(IReferenceRecorder* recorder) { g_recorder = recorder; }
IReferenceRecorder* GetReferenceRecorder() { return g_recorder; }
IReferenceRecorder* ActiveReferenceRecorder() {
  return g_recorder && g_recorder->IsRecording() ? g_recorder : nullptr;
}
