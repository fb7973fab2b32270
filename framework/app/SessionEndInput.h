#pragma once

#include "platform/Messages.h"

// The session's end is posted the moment the system tells it, while the
// display's events become messages only as the UI thread reads them: a
// busy program finds a stroke's press and moves queued behind the end.
// The end goes behind that input once, so that the stroke is painted (and
// ended as at a lift when the pen is still down) before the painting is
// kept for the next start.
// The window procedure's look at a session-end message: true when it was
// posted again behind queued pointer input, to be handled then.
bool PostBehindQueuedPointerInput(const platform::Message& message);
