#include "framework/base/ErrorReporter.h"

#include "framework/base/Guards.h"
#include "framework/base/ModalGuards.h"
#include "platform/FileOperations.h"

namespace {

// Set while a box of the reporter is open; guards against re-entry through
// the box's own message loop, not against other threads.
int gReportingError = 0;

}  // namespace

void ReportError(tCResult code, const tCString& detail) {
  if (gReportingError) return;
  tCRestoreGuard reentry(&gReportingError, 0);
  gReportingError = 1;

  tCString message;
  message.AssignNarrow(GetResultText(code));
  if (!detail.IsEmpty()) {
    message += u"\n";
    message += detail;
  }
  ShowGuardedMessage(message, u"Error.");
}

void ReportErrorCode(tCResult code) { ReportError(code, tCString()); }

void ReportWriteFailure(tCResult code, const tCString& detail) {
  tCString text = detail;
  const std::u16string reason = platform::LastWriteFailure();
  if (!reason.empty()) {
    text.Append(u"\n");
    text.Append(reason.c_str(), static_cast<int>(reason.size()));
  }
  ReportError(code, text);
}
