#include "script/recorder/ScriptManager.h"

namespace {

CScriptManager* g_applicationManager = nullptr;

}  // namespace

CScriptManager* GetApplicationScriptManager() { return g_applicationManager; }

void SetApplicationScriptManager(CScriptManager* manager) { g_applicationManager = manager; }

int CScriptManager::CallScriptFunction(const CScriptVarDef::CFunction& function,
                                       CScriptVarDef::CVariable** result,
                                       tCArray<CScriptVarDef::CVariable*>& arguments) {
  *result = nullptr;
  return EnterScriptFunction(function, arguments);
}
