/*
 * Saves, changes and puts back cursor and tick state around a modal message box. Each record notes
 * the state before changing it, and its closing call undoes only what that note asks for.
 * ShowGuardedMessage nests all three and unwinds them in reverse.
 */
#include "framework/base/ModalGuards.h"

#include "framework/base/AppServices.h"
#include "framework/base/ShowMessage.h"

namespace {

constexpr int kMainWindowTimerIds = 32;

void KillMainWindowTimers() {
  tCAppServices* app = GetAppServices();
  if (!app || !app->GetMainWindowHandle()) return;
  for (int id = 0; id < kMainWindowTimerIds; ++id) app->KillMainWindowTimer(id);
}

}  // namespace

void CursorStateSaver::Save() {
  tCAppServices* app = GetAppServices();
  if (!app) return;
  systemCursorWasVisible = app->IsSystemCursorVisible();
  customCursorWasVisible = app->IsCustomCursorVisible();
  // Hidden only after both flags are read, or they would record the hidden state.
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
  // A cursor that was visible already is left alone, and End then does not hide it.
  if (!systemCursorWasVisible) app->ShowSystemCursor();
}

void CursorShowGuard::End() {
  tCAppServices* app = GetAppServices();
  if (app && !systemCursorWasVisible) app->HideSystemCursor();
}

void AppFlagSuspender::Begin() {
  tCAppServices* app = GetAppServices();
  if (!app) return;
  // An inner suspender reads 0 here, so its End leaves the flag cleared for the outer one.
  tickWasReady = app->IsTickReady();
  app->ClearTickReady();
}

void AppFlagSuspender::End() {
  tCAppServices* app = GetAppServices();
  if (app && tickWasReady) app->SetTickReady();
}

void ShowGuardedMessage(const tCString& text, const tCString& caption) {
  CursorStateSaver cursors;
  cursors.Save();
  CursorShowGuard systemCursor;
  systemCursor.Begin();
  AppFlagSuspender tickWork;
  tickWork.Begin();
  KillMainWindowTimers();
  ShowMessage(text, caption);
  tickWork.End();
  systemCursor.End();
  cursors.Restore();
}
