#pragma once
#include "script/recorder/ScriptManager.h"

// The script recorder is taking the user's strokes down.
inline bool IsRecordingStrokes() {
  const CScriptManager* manager = GetApplicationScriptManager();
  return manager && manager->GetMode() == CScriptManager::kModeRecording;
}
