/*
 * Cuts the recording back from m_importEnd to m_importStart, but only while the file position
 * still stands at that end; the marks are cleared regardless.
 */
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"

int CScriptManager::CutBackImport() {
  if (m_recordingFile && m_recordingFile->GetPosition() == m_importEnd && m_importEnd > 0 &&
      m_importStart > 0 && m_importStart < m_importEnd &&
      m_recordingFile->SetPosition(m_importStart) == kResultSuccess)
    m_recordingFile->SetLength(m_importStart);
  m_importStart = 0;
  m_importEnd = 0;
  m_importPending = 0;
  return kResultSuccess;
}
