#pragma once
#include "framework/base/Result.h"
#include "framework/base/WideString.h"

// Tells the user about a failure in a modal box captioned "Error.": the
// code's text, then a line feed and the detail when there is one. A call
// made while such a box is open (from a timer or a message the box's own
// loop handles) is dropped. Success is not filtered out.
void ReportError(tCResult code, const tCString& detail);
void ReportErrorCode(tCResult code);
// As ReportError, with the system's reason for this thread's last refused
// write (platform::LastWriteFailure) on a line after the detail, so that a
// full disk or a refused folder is named as such.
void ReportWriteFailure(tCResult code, const tCString& detail);
