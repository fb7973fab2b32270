#include "framework/base/ErrorReporter.h"

#include "framework/base/AppServices.h"
#include "framework/base/Guards.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/ShowMessage.h"

namespace {

// Set while a box of the reporter is open; guards against re-entry through
// the box's own message loop, not against other threads.
int gReportingError = 0;

// The main window's timers would keep firing behind the box; they are not
// restarted afterwards.
constexpr int kMainWindowTimerIds = 32;

void KillMainWindowTimers() {
  tCAppServices* app = GetAppServices();
  if (!app || !app->GetMainWindowHandle()) return;
  for (int id = 0; id < kMainWindowTimerIds; ++id) app->KillMainWindowTimer(id);
}

}  // namespace

void ReportError(tCResult code, const tCString& detail) {
  if (gReportingError) return;
  tCRestoreGuard reentry(&gReportingError, 0);
  gReportingError = 1;

  CursorStateSaver cursors;
  cursors.Save();
  CursorShowGuard systemCursor;
  systemCursor.Begin();
  AppFlagSuspender tickWork;
  tickWork.Begin();

  KillMainWindowTimers();
  tCString message;
  message.AssignNarrow(GetResultText(code));
  if (!detail.IsEmpty()) {
    message += u"\n";
    message += detail;
  }
  ShowMessage(message, u"Error.");

  tickWork.End();
  systemCursor.End();
  cursors.Restore();
}

void ReportErrorCode(tCResult code) { ReportError(code, tCString()); }
