#include "framework/base/Result.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"

// Functions cannot be entered yet: the call is refused and its arguments
// freed.
int CScriptManager::EnterScriptFunction(const CScriptVarDef::CFunction&,
                                        tCArray<CScriptVarDef::CVariable*>& arguments) {
  DeleteScriptValues(arguments);
  return kResultBadParameter;
}
