/*
 * Empties a call frame; the result slot is forgotten, never deleted.
 */
#include "script/values/ScriptCallFrame.h"

void ScriptCallFrame::Reset() {
  scopes.Clear();
  current.Reset();
  line = 0;
  resultSlot = nullptr;
  resumeText.Empty();
  resumeLineText.Empty();
  resumeLinePosition = 0;
  resumeTextPosition = 0;
}
