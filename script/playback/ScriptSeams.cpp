#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"

// Recorded data cannot be read yet: each reader refuses its line, so a
// script holding such data stops with a script error at that line.
int CScriptManager::ReadPointsLine() { return kResultBadParameter; }
int CScriptManager::EndPointsArray() { return kResultBadParameter; }
