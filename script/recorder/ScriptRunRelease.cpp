#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "paint/canvas/Canvas.h"
#include "script/recorder/ScriptManager.h"

// While the application quits the canvas may already be going: it is left
// alone.
void CScriptManager::ReleaseScriptUi() {
  if (!m_playbackCanvas) return;
  CAppBase* const app = GetApp();
  if (app && app->IsQuitting()) return;
  SendToBackbone(kMessageCanvasChanged, m_playbackCanvas, -1);
  m_playbackCanvas = nullptr;
}

int CScriptManager::CutBackImport() {
  if (m_recordingFile && m_recordingFile->GetPosition() == m_importEnd && m_importEnd > 0 &&
      m_importStart > 0 && m_importStart < m_importEnd &&
      m_recordingFile->SetPosition(m_importStart) == kResultSuccess)
    m_recordingFile->SetLength(m_importStart);
  m_importStart = 0;
  m_importEnd = 0;
  return kResultSuccess;
}
