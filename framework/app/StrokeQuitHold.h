#pragma once
#include <cstdint>

#include "platform/Messages.h"

// A close of the main window or the session's end that comes while a
// stroke runs would take the canvas widget from under the stroke's loop.
// It waits instead: the loop sees it asked and ends the stroke as a pen
// lift does, whole and in one undo step, and once the stroke has let go
// the request is posted again, to run when the press has been handled.
class CStrokeQuitHold {
 public:
  CStrokeQuitHold();
  ~CStrokeQuitHold();
  CStrokeQuitHold(const CStrokeQuitHold&) = delete;
  CStrokeQuitHold& operator=(const CStrokeQuitHold&) = delete;

  // A close or the session's end came during the stroke.
  bool EndAsked() const;
};

// The window procedure's look at a close or session-end message: true
// when a stroke runs and has taken it to post again at its end.
bool HoldForRunningStroke(const platform::Message& message);
