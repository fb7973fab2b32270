/*
 * Answers the framework base's service calls by passing them to the application object in m_app
 * and handing back its results unchanged. Two calls differ: the main window's handle comes from
 * the global main window, and killing a timer does nothing. The adapter holds a bare reference, so
 * the application object has to outlive it.
 */
#include "framework/app/AppServicesAdapter.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"

// Answers 0 while there is no main window; CAppWin::RequestQuit tests for that and then posts a
// quit message instead of sending a close.
uint64_t CAppServicesAdapter::GetMainWindowHandle() {
  CWinWindow* main = GetMainWindow();
  return main ? main->GetHandle() : 0;
}

// Windows hold no platform timers: the tick drives every timed step.
void CAppServicesAdapter::KillMainWindowTimer(int) {}

int CAppServicesAdapter::IsSystemCursorVisible() { return m_app.IsSystemCursorVisible(); }
int CAppServicesAdapter::IsCustomCursorVisible() { return m_app.IsCustomCursorVisible(); }
int CAppServicesAdapter::ShowSystemCursor() { return m_app.ShowSystemCursor(); }
int CAppServicesAdapter::HideSystemCursor() { return m_app.HideSystemCursor(); }
void CAppServicesAdapter::ShowCustomCursor() { m_app.ShowCustomCursor(); }
void CAppServicesAdapter::HideAllCursors() { m_app.HideAllCursors(); }
int CAppServicesAdapter::IsTickReady() { return m_app.IsTickReady(); }
void CAppServicesAdapter::SetTickReady() { m_app.SetTickReady(); }
void CAppServicesAdapter::ClearTickReady() { m_app.ClearTickReady(); }

int CAppServicesAdapter::DispatchNotification(uint32_t code, tCCmdTarget* sender,
                                              int64_t payload) {
  return m_app.DispatchNotification(code, sender, payload);
}

void CAppServicesAdapter::SaveCursorState() { m_app.SaveCursorState(); }
void CAppServicesAdapter::RestoreCursorState() { m_app.RestoreCursorState(); }
int CAppServicesAdapter::GetCursorType() { return m_app.GetCursorType(); }
void CAppServicesAdapter::SetCursorType(int type) { m_app.SetCursorType(type); }
