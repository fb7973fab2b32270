#pragma once
#include "framework/base/AppServices.h"

class CAppBase;

// Lets the framework base reach the application object without depending on
// this library: each service forwards to the application's own operation.
class CAppServicesAdapter final : public tCAppServices {
 public:
  explicit CAppServicesAdapter(CAppBase& app) : m_app(app) {}

  uint64_t GetMainWindowHandle() override;
  void KillMainWindowTimer(int timerId) override;
  int IsSystemCursorVisible() override;
  int IsCustomCursorVisible() override;
  int ShowSystemCursor() override;
  int HideSystemCursor() override;
  void ShowCustomCursor() override;
  void HideAllCursors() override;
  int IsTickReady() override;
  void SetTickReady() override;
  void ClearTickReady() override;
  int DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t payload) override;
  void SaveCursorState() override;
  void RestoreCursorState() override;
  int GetCursorType() override;
  void SetCursorType(int type) override;

 private:
  CAppBase& m_app;
};
