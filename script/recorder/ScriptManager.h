#pragma once
#include "framework/base/Array.h"
#include "script/values/ScriptFunction.h"
#include "script/values/ScriptVariable.h"

// The owner of the script system: records the user's work and plays
// scripts back.
class CScriptManager {
 public:
  // Runs a user function called inside an expression: the slot is emptied
  // and then holds the function's return value, if it returns one, owned by
  // the caller. The argument values are taken over on every path.
  int CallScriptFunction(const CScriptVarDef::CFunction& function,
                         CScriptVarDef::CVariable** result,
                         tCArray<CScriptVarDef::CVariable*>& arguments);

  // Enters the function: binds the argument values to its parameters,
  // taking them over on every path: the list is left empty.
  int EnterScriptFunction(const CScriptVarDef::CFunction& function,
                          tCArray<CScriptVarDef::CVariable*>& arguments);
};

// The application's one script manager, which its owner registers for the
// lifetime of the application; null when there is none.
CScriptManager* GetApplicationScriptManager();
void SetApplicationScriptManager(CScriptManager* manager);
