#include "framework/base/ModalGuards.h"

#include "framework/base/AppServices.h"

void CursorStateSaver::Save() {
  tCAppServices* app = GetAppServices();
  if (!app) return;
  systemCursorWasVisible = app->IsSystemCursorVisible();
  customCursorWasVisible = app->IsCustomCursorVisible();
  app->HideAllCursors();
}

void CursorStateSaver::Restore() {
  tCAppServices* app = GetAppServices();
  if (!app) return;
  if (systemCursorWasVisible)
    app->ShowSystemCursor();
  else if (customCursorWasVisible)
    app->ShowCustomCursor();
}

void CursorShowGuard::Begin() {
  tCAppServices* app = GetAppServices();
  if (!app) return;
  systemCursorWasVisible = app->IsSystemCursorVisible();
  if (!systemCursorWasVisible) app->ShowSystemCursor();
}

void CursorShowGuard::End() {
  tCAppServices* app = GetAppServices();
  if (app && !systemCursorWasVisible) app->HideSystemCursor();
}

void AppFlagSuspender::Begin() {
  tCAppServices* app = GetAppServices();
  if (!app) return;
  tickWasReady = app->IsTickReady();
  app->ClearTickReady();
}

void AppFlagSuspender::End() {
  tCAppServices* app = GetAppServices();
  if (app && tickWasReady) app->SetTickReady();
}
