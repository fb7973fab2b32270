/*
 * Finds the variable a script name stands for, or null. Global names are sought in the globals
 * alone; other names are sought in the current list, then in the scopes, and never fall back to
 * the globals.
 */
#include "script/interpreter/ScriptExpression.h"
#include "script/values/ScriptDeclaration.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptVarList.h"

using CScriptVarDef::CVariable;

CVariable* FindScriptVariable(const tCString& name, const CScriptVarList* current,
                              const ScriptScopeStack* scopes, const CScriptVarList* globals) {
  if (IsGlobalScriptName(name)) return globals ? globals->Find(name) : nullptr;
  if (current) {
    if (CVariable* found = current->Find(name)) return found;
  }
  if (scopes) {
    // The first match wins, so a lower index hides the same name at a higher one.
    for (int level = 0; level < scopes->GetCount(); ++level) {
      if (CVariable* found = (*scopes)[level].variables.Find(name)) return found;
    }
  }
  return nullptr;
}
