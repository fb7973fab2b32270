/*
 * Empties a scope in place, deleting its variables and zeroing its resume point.
 */
#include "script/values/ScriptScope.h"

void ScriptScope::Reset() {
  variables.DeleteAll();
  resumeLine = 0;
  openLine = 0;
  resumePosition = 0;
  name.Empty();
  flowState = kScriptFlowNone;
}
