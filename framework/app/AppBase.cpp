#include "framework/app/AppBase.h"

#include <algorithm>

#include "framework/base/FileTypeList.h"
#include "framework/base/JobGroup.h"
#include "framework/base/ProgramFolder.h"
#include "framework/base/RelativeFiles.h"

namespace {

CAppBase* gApp = nullptr;

constexpr tChar kSystemResourcePath[] = u"Resources:system.trf";

}  // namespace

CAppBase::CAppBase() {
  gApp = this;
  m_programFolder = GetProgramFolderPath();
  m_baseFolder = GetBaseFolderPath();
  SetAppServices(&m_services);
  SetAppResources(&m_resources);
}

CAppBase::~CAppBase() {
  FreeCodecTables();
  if (GetAppServices() == &m_services) SetAppServices(nullptr);
  if (gApp == this) gApp = nullptr;
}

void CAppBase::HideAllCursors() {
  HideSystemCursor();
  HideCustomCursor();
}

int CAppBase::IsSystemCursorVisible() { return m_systemCursorHidden ? 0 : 1; }

// Without a main window there is no backdrop to draw the custom cursor.
void CAppBase::HideCustomCursor() {}
void CAppBase::ShowCustomCursor() {}
int CAppBase::IsCustomCursorVisible() { return 0; }

int CAppBase::RunTickNow() {
  const int result = OnTick(0);
  return result == 2 ? 0 : result;
}

int CAppBase::IsTickReady() { return m_tickReady; }
void CAppBase::SetTickReady() { m_tickReady = 1; }
void CAppBase::ClearTickReady() { m_tickReady = 0; }

int CAppBase::DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (const int answer = OnNotify(code, sender, value)) return answer;
  // The main window's backdrop is offered it too once windows exist.
  return NotifyListeners(code, sender, value);
}

int CAppBase::InitResources() {
  // A failed table only leaves fewer codecs in the file-type lists.
  BuildCodecTables();
  if (!RelativeFileExists(kSystemResourcePath, 0)) return 0;
  return m_resources.Open();
}

// The pen, cursor, sound and paint steps and the windows' hover and tick
// steps join as their subsystems arrive; until windows exist the tick ends
// after the hook.
int CAppBase::OnTick(int) {
  ++m_tickCount;
  if (m_quitting) return 0;
  if (!m_tickReady) return 2;
  return TickHook();
}

int CAppBase::PostInit() {
  ProcessorCount = std::max(GetProcessorCount(), 1);
  return 0;
}

CAppBase* GetApp() { return gApp; }

// Window objects arrive with the window layer; until then there is no main one.
CWinWindow* GetMainWindow() { return nullptr; }
