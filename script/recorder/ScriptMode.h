#pragma once
#include <cstdint>

// What the script system is doing. The payload 9 of the mode announcement
// is no mode: it says that a run has ended.
enum ScriptMode : int32_t {
  kScriptIdle = 0,
  kScriptRecording = 1,
  kScriptRecordingPaused = 2,
  kScriptPlaying = 3,
  kScriptPlaybackPaused = 4,
  kScriptPlaybackStopped = 5,
  kScriptWaitingForPane = 6,
  kScriptWaitingToBePlaced = 7,
  kScriptWaitingForSample = 8,
};

inline constexpr int64_t kScriptRunEnded = 9;

// Modes 3 to 8: a script is open for playback.
inline bool IsPlaybackMode(int mode) {
  return mode >= kScriptPlaying && mode <= kScriptWaitingForSample;
}
