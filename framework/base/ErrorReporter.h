#pragma once
#include "framework/base/Result.h"
#include "framework/base/WideString.h"

// Tells the user about a failure in a modal box captioned "Error.": the
// code's text, then a line feed and the detail when there is one. A call
// made while such a box is open (from a timer or a message the box's own
// loop handles) is dropped. Success is not filtered out.
void ReportError(tCResult code, const tCString& detail);
void ReportErrorCode(tCResult code);
