/*
 * Holds the pointer to the application's script manager and covers the manager's construction, its
 * teardown, its mode changes and the ownership of its recording file.
 */
#include "script/recorder/ScriptManager.h"

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "platform/Clock.h"

namespace {

CScriptManager* g_applicationManager = nullptr;

}  // namespace

CScriptManager* GetApplicationScriptManager() { return g_applicationManager; }

void SetApplicationScriptManager(CScriptManager* manager) {
  g_applicationManager = manager;
  // The same pointer goes to each recording and picking hook, so a null passed here reaches them
  // all.
  SetStrokeRecorder(manager);
  SetSelectionRecorder(manager);
  SetHighlightRecorder(manager);
  SetCanvasPickWaiter(manager);
  SetCanvasScriptRecorder(manager);
  SetAidScriptRecorder(manager);
  SetReferenceRecorder(manager);
}

// Scaling the clock by 50 puts the starting counters of managers made one millisecond apart 50
// steps apart.
CScriptManager::CScriptManager() : m_nameCounter(platform::MonotonicMilliseconds() * 50u) {
  m_globals.reuseOnRedeclaration = 1;
  RestartPlaybackClock();
}

// The temporary recording file stays on disk: only a reset deletes it.
CScriptManager::~CScriptManager() {
  m_annotations.Stop();
  delete m_recordingFile;
  delete m_recordingReference;
  FinishReplayedStroke();
}

int CScriptManager::Initialise() { return kResultSuccess; }

int CScriptManager::SetMode(int mode) {
  if (mode == m_mode) return kResultSuccess;
  // Stored before the message goes out, so a receiver that asks the manager for its mode gets the
  // new one. An unchanged mode sends nothing.
  m_mode = mode;
  SendToBackdrop(kMessageModeChanged, this, mode);
  return kResultSuccess;
}

void CScriptManager::SetRecordingFile(tCFile* file, tCFRef* reference) {
  // The manager owns both objects and deletes the old pair first, so the pair passed in must not
  // be the one already held.
  delete m_recordingFile;
  delete m_recordingReference;
  m_recordingFile = file;
  m_recordingReference = reference;
  m_refusalTold = 0;
}
