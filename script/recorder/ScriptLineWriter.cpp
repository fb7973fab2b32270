#include "framework/base/Result.h"
#include "framework/base/File.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"

int CScriptManager::WriteLine(const tCString& text) {
  CloseOpenStrokeBlock();
  return WriteStrokeLine(text);
}

int CScriptManager::WriteStrokeLine(const tCString& text) {
  // Nothing to write into is a failure the event writer passes on, not a
  // crash.
  if (!m_recordingFile) return kResultInvalidFile;
  return WriteRecordingLine(text);
}

// Written whatever the write answers: the flag says no block is open, and a
// second close line would be worse than a lost one.
void CScriptManager::CloseOpenStrokeBlock() {
  if (m_strokeBlockClosed) return;
  tCString line = ScriptBlockTag(kBlockStrokeEvent, 0);
  line += u"\t\t// Close stroke block";
  if (m_recordingFile) WriteRecordingLine(line);
  m_strokeBlockClosed = 1;
}

// The event writers' callers go on without their answer, so a refused line
// is told here, once for the recording file, or the script would lack it
// without a word.
int CScriptManager::WriteRecordingLine(const tCString& text) {
  const int written = m_recordingFile->WriteString(text, 1);
  if (written && !m_refusalTold) {
    m_refusalTold = 1;
    if (m_host) m_host->TellRecordingRefused();
  }
  return written;
}

tCString& CScriptManager::BeginCommandEvent(tCString& out) {
  RecordWait(out);
  out += u"\tEvType: Command";
  return out;
}

// The first event of a stretch of recording waits 0: a pause is never
// recorded as a wait.
tCString& CScriptManager::RecordWait(tCString& out) {
  if (!m_eventClockStarted) {
    m_eventClock.Start();
    m_eventClockStarted = 1;
  }
  const uint32_t elapsed = m_eventClock.GetElapsedMilliseconds();
  m_eventClock.Start();
  out = u"Wait: ";
  out += FormatWaitTime(elapsed);
  return out;
}

void CScriptManager::RecordGenericCommand(const tCString& name, const tCString& type,
                                          const tCString& value) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: ";
  line += name;
  line += u"\tParamType: ";
  line += type;
  line += u"\tValue: { ";
  line += value;
  line += u" }";
  WriteLine(line);
}

void CScriptManager::RecordCommandFields(const tCString& fields) {
  tCString line;
  BeginCommandEvent(line);
  line += fields;
  WriteLine(line);
}

void CScriptManager::RecordCommandId(const tCString& name) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: ";
  line += name;
  WriteLine(line);
}
