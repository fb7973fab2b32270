#pragma once
#include "tools/base/StrokeRecorder.h"

// The script recorder is taking the user's strokes down.
inline bool IsRecordingStrokes() {
  const CStrokeRecorder* recorder = GetStrokeRecorder();
  return recorder && recorder->IsRecordingStrokes();
}
