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

// The recording itself comes with the recorder; until then the manager
// never records, so there is nothing to write.
int CScriptManager::RecordStrokeBegin(const SStrokeBeginRecord&) { return 0; }
int CScriptManager::RecordStrokePoint(const SStrokePoint&) { return 0; }
int CScriptManager::RecordStrokeEnd(const SStrokePoint&) { return 0; }
