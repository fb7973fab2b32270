#include "framework/app/AppBase.h"

#include "framework/base/ProgramFolder.h"

namespace {

CAppBase* gApp = nullptr;

}  // namespace

CAppBase::CAppBase() {
  gApp = this;
  m_programFolder = GetProgramFolderPath();
  m_baseFolder = GetBaseFolderPath();
  SetAppServices(&m_services);
}

CAppBase::~CAppBase() {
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

int CAppBase::IsTickReady() { return m_tickReady; }
void CAppBase::SetTickReady() { m_tickReady = 1; }
void CAppBase::ClearTickReady() { m_tickReady = 0; }

int CAppBase::OpenResources() {
  SetAppResources(&m_resources);
  return m_resources.Open();
}

CAppBase* GetApp() { return gApp; }

// Window objects arrive with the window layer; until then there is no main one.
CWinWindow* GetMainWindow() { return nullptr; }
