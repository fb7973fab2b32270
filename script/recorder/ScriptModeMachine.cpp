/*
 * Moves the script manager between recording, playback, waiting and idle, and keeps files, clocks
 * and the context stack fitting the mode. Recording paths may go through SaveScriptAs before they
 * reach idle, and a failed save stops them there. Playback opens the context's file, and BeginRun
 * and EndRun bracket a wait for placement by saving and restoring the mode.
 */
#include <new>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptHost.h"
#include "script/values/ScriptReadFile.h"

int CScriptManager::SetPaused(int pause) {
  // The elapsed time is added while the started flag still stands; clearing the flag first would
  // lose the stretch since the last start.
  if (pause && m_eventClockStarted) m_recordedTime += m_eventClock.GetElapsedMilliseconds();
  if (!pause) m_eventClock.Start();
  // The next recorded event starts the clock afresh: the pause is no wait.
  m_eventClockStarted = 0;
  if (pause) {
    switch (m_mode) {
      case kScriptRecording:
        SendToBackbone(kMessageRecordingPausing, this, 0);
        return SetMode(kScriptRecordingPaused);
      case kScriptPlaying:
        return SetMode(kScriptPlaybackPaused);
      // Pausing leaves a stopped playback stopped, whereas resuming it below sets it playing.
      case kScriptPlaybackStopped:
        return kResultSuccess;
      default:
        return SetMode(kScriptIdle);
    }
  }
  switch (m_mode) {
    case kScriptRecordingPaused:
      SetMode(kScriptRecording);
      m_eventClock.Start();
      break;
    case kScriptPlaybackPaused:
    case kScriptPlaybackStopped:
      SetMode(kScriptPlaying);
      break;
    default:
      SetMode(kScriptIdle);
      break;
  }
  m_waitDelay = 0;
  return kResultSuccess;
}

int CScriptManager::ResumeRecording() {
  if (!m_recordingFile) return kResultSuccess;
  if (m_host) m_host->ShowRecordingControls();
  // Announced even when the mode already was recording: the panes opened
  // with the painting learn it so.
  m_mode = kScriptRecording;
  SendToBackdrop(kMessageModeChanged, this, kScriptRecording);
  m_recordedTime = 0;
  m_eventClockStarted = 0;
  return kResultSuccess;
}

// A save that fails or is cancelled leaves the recording paused, so it is
// kept.
int CScriptManager::StopRecording(int save) {
  if (m_mode != kScriptRecording && m_mode != kScriptRecordingPaused) return kResultSuccess;
  if (save && m_recordingFile && m_recordingReference && m_unsaved) {
    // Sent while the mode still is recording, and only then: a recording already paused is not
    // announced as pausing a second time.
    if (m_mode == kScriptRecording) SendToBackbone(kMessageRecordingPausing, this, 0);
    SetMode(kScriptRecordingPaused);
    if (const int saved = SaveScriptAs(nullptr)) return saved;
  }
  return SetMode(kScriptIdle);
}

int CScriptManager::StopAll() {
  if (IsPlaybackMode(m_mode)) {
    // The file is closed but its object and reference stay in the context, so StartPlayback can
    // open the same script again.
    if (m_context.file) m_context.file->Close();
    SetCurrentBlockId(kBlockNeutral);
    m_waitDelay = 0;
    ResetContextStack();
    return SetMode(kScriptPlaybackStopped);
  }
  if (m_mode == kScriptRecording || m_mode == kScriptRecordingPaused) {
    if (m_mode == kScriptRecording) SendToBackbone(kMessageRecordingPausing, this, 0);
    SetMode(kScriptRecordingPaused);
    if (m_unsaved) {
      if (const int saved = SaveScriptAs(nullptr)) return saved;
    }
    return SetMode(kScriptIdle);
  }
  return kResultSuccess;
}

int CScriptManager::OpenScriptFile() {
  if (!m_context.file) {
    m_context.file = new (std::nothrow) CScriptReadFile();
    if (!m_context.file) return kResultCreateFailed;
  }
  // A file that is already open is used as it stands, without moving its position.
  if (!m_context.file->IsOpen()) return m_context.file->Open(m_context.reference, kFileRead);
  return kResultSuccess;
}

int CScriptManager::StartPlayback(int realTime) {
  if (!m_context.reference) return kResultSuccess;
  if (const int opened = OpenScriptFile()) return opened;
  SetMode(kScriptPlaying);
  m_realTime = realTime;
  m_refusedPathReported = 0;
  m_skippedNoteReported = 0;
  m_missingLayerReported = 0;
  m_pointCountReported = 0;
  m_unknownStickerReported = 0;
  SetCurrentBlockId(kBlockNeutral);
  ResetContextStack();
  return kResultSuccess;
}

// Ends paused even when called during playback; SetPaused(0) is what sets it playing again.
int CScriptManager::RewindPlayback() {
  if (m_mode != kScriptPlaying && m_mode != kScriptPlaybackPaused) return kResultSuccess;
  if (m_context.file) m_context.file->SeekToStart();
  SetMode(kScriptPlaybackPaused);
  SetCurrentBlockId(kBlockNeutral);
  m_waitDelay = 0;
  ResetContextStack();
  return kResultSuccess;
}

int CScriptManager::Reset() {
  DiscardRecordingFile();
  m_context.Close();
  m_strokeBlockClosed = 1;
  SetMode(kScriptIdle);
  m_unsaved = 0;
  m_recordedTime = 0;
  m_headerInsertPosition = 0;
  m_eventClockStarted = 0;
  m_importStart = 0;
  m_importEnd = 0;
  m_importPending = 0;
  m_realTime = 0;
  m_header.Reset();
  m_blockRecords = ScriptBlockRecords();
  SetCurrentBlockId(kBlockNeutral);
  ResetContextStack();
  // Unwinding a nested file hands its caller's file back to the context:
  // that one goes too, or a reset during a nested file would keep the base
  // file open.
  m_context.Close();
  return kResultSuccess;
}

// A recording whose save failed or was cancelled is kept, unsaved.
int CScriptManager::Close() {
  if (const int stopped = StopRecording(1)) return stopped;
  return Reset();
}

int CScriptManager::BeginRun() {
  m_placementPending = 1;
  m_placementPoint = {kNoPoint, kNoPoint};
  // Must be read before SetMode overwrites it. Begun from kScriptPlaying (3), the run waits in
  // mode 7 and EndRun(1) goes back to 3.
  m_savedMode = m_mode;
  return SetMode(kScriptWaitingToBePlaced);
}

int CScriptManager::EndRun(int resume) {
  if (resume) {
    SetMode(m_savedMode);
  } else {
    // A run still waiting in mode 7 counts as playback, so StopAll closes the file and sets mode
    // 5; the payload 9 then tells listeners that the run is over.
    StopAll();
    SendToBackdrop(kMessageModeChanged, this, kScriptRunEnded);
  }
  m_savedMode = kScriptIdle;
  return kResultSuccess;
}
