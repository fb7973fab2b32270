#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"

// No stroke is replayed yet.
int CScriptManager::ReplayStroke(int) { return kResultSuccess; }

// Scripts cannot be saved yet: nothing is written.
int CScriptManager::SaveScriptAs(const tCFRef*) { return kResultSuccess; }

// Recorded data cannot be read yet: each reader refuses its line, so a
// script holding such data stops with a script error at that line.
int CScriptManager::ReadPointsLine() { return kResultBadParameter; }
int CScriptManager::EndPointsArray() { return kResultBadParameter; }
int CScriptManager::ReadStrokeEvent() { return kResultBadParameter; }
int CScriptManager::ReadCommandEvent() { return kResultBadParameter; }

// The blocks of a stroke event cannot close until strokes are replayed.
int CScriptManager::OnBlockClosing() {
  const int block = GetCurrentBlockId();
  return block >= kBlockStrokeEvent && block <= kBlockSmooth ? kResultBadParameter
                                                             : kResultHandled;
}
