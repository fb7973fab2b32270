#include "framework/app/AppServicesAdapter.h"

#include "framework/app/AppBase.h"

// No window kind exists yet, so there is never a main window that could own
// a box or hold timers.
uint64_t CAppServicesAdapter::GetMainWindowHandle() { return 0; }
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
